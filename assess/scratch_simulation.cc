/*
 * Runs the engine's simulation loop and stores each iteration's amounts as a record while showing
 * progress. The loop hands every iteration to a taker, which writes to the console first and the
 * scratch file second. The taker refuses an iteration by returning false, which ends the loop, and
 * keeps the reason in its status for the caller to return.
 */
#include "assess/scratch_simulation.h"

#include "assess/mbf.h"

namespace assess {
namespace {

class ScratchTaker : public engine::IterationTaker {
 public:
  ScratchTaker(int iterations, ResultsFile& scratch, common::Console& console)
      : iterations_(iterations), scratch_(scratch), console_(console) {}

  bool Take(int it, int, const Amounts& amounts,
            const std::vector<engine::SuiteTrouble>& trouble) override {
    console_.Progress(25, 1, engine::ProgressText(it), it == iterations_);
    // A trouble line follows the progress number on its row.
    if (!trouble.empty()) console_.Locate(25, 6);
    for (const engine::SuiteTrouble& t : trouble) console_.WriteLine(engine::SuiteTroubleLine(t));
    RecordBytes record;
    if (!PackRecord(amounts, record)) {
      status_ = SimulationStatus::kTooLarge;
      std::uint8_t bytes[4];
      // PackRecord tells only that packing failed, so the amounts are encoded again to find the
      // first one that does not fit. Two deposits of 1.5E+38, for example, add up to 3E+38, a
      // finite float but beyond the 2^127 limit.
      for (float amount : amounts) {
        if (!EncodeMbf(amount, bytes)) {
          too_large_ = amount;
          break;
        }
      }
      return false;
    }
    // Iteration 1 goes to record 2; record 1 is not written here.
    if (!scratch_.Write(it + 1, record)) {
      status_ = SimulationStatus::kWriteFailed;
      return false;
    }
    return true;
  }

  SimulationStatus status() const { return status_; }
  float too_large() const { return too_large_; }

 private:
  int iterations_;
  ResultsFile& scratch_;
  common::Console& console_;
  SimulationStatus status_ = SimulationStatus::kOk;
  float too_large_ = 0.0f;
};

}  // namespace

SimulationStatus Simulate(const engine::Sampler& sampler, const engine::CountDraw& count_draw,
                          int iterations, int last_quantile, std::int32_t& state,
                          ResultsFile& scratch, common::Console& console, SimulationOutput& out) {
  out = SimulationOutput{};
  ScratchTaker taker(iterations, scratch, console);
  if (!engine::Simulate(sampler, count_draw, iterations, state, taker, out)) {
    // Stays 0 after a failed write.
    out.too_large = taker.too_large();
    return taker.status();
  }
  // The last records may still sit in the file's buffer.
  if (!scratch.Flush()) return SimulationStatus::kWriteFailed;
  // Reached only on success, so a failed run leaves its progress and trouble lines on the screen.
  console.Clear();
  out.total_deposits = engine::TotalDeposits(out.freq, last_quantile);
  return SimulationStatus::kOk;
}

}  // namespace assess
