#pragma once
// Independent random streams for areas assessed side by side.
//
// 16807 is a primitive root of 2^31 - 1, so the generator runs through every
// state 1 .. 2^31 - 2 before it repeats: one sequence of period 2^31 - 2.
// Stream k of T starts k * floor((2^31 - 2) / T) steps after the base state,
// so T areas seeded this way draw from T disjoint stretches of that sequence
// as long as no area takes more deviates than one stretch holds. Seeds typed
// as 1, 2, 3, ... give no such guarantee: seeds s and 2s give the states X and
// 2X mod 2^31 - 1 all along.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/limits.h"
#include "record/area_record.h"

namespace assess {

/// The period of the generator's sequence: it visits every state 1 to
/// kMaxSeed once.
inline constexpr std::int64_t kGeneratorPeriod = common::kMaxSeed;

/// True for a base of 1 to 2^31 - 2, 1 to 2^31 - 2 streams and 0 <= stream < streams.
bool IsValidStreamSeed(const record::StreamSeed& seed);

/// The number of steps of each of `streams` stretches: floor((2^31 - 2) / streams).
std::int64_t StreamLength(std::int64_t streams);

/// The state an area of this stream starts from (the seed of its first run).
/// The seed must be valid.
std::int32_t StreamStart(const record::StreamSeed& seed);

/// The deviates an area has taken from its seed: every run's draws, and two
/// per iteration for each run added to the totals (the pairing of counts).
std::int64_t AreaDraws(const record::AreaRecord& area);

/// True when an area that took `draws` deviates in all has run past the end
/// of its stretch into the next stream's.
bool StreamOverrun(const record::StreamSeed& seed, std::int64_t draws);

/// "AREA <short> USED MORE THAN ITS STREAM: ITS NUMBERS MAY OVERLAP THE NEXT STREAM'S"
std::string StreamOverrunWarning(std::string_view short_name);

}  // namespace assess
