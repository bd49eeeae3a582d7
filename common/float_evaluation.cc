// Both programs rely on IEEE single and double arithmetic evaluated at the
// precision of its operands: a float stored is rounded once from the double
// expression that forms it. A build whose doubles are evaluated wider (the
// x87 unit of 32-bit x86 without SSE) would round differently and write
// different files, so it is refused here rather than left to differ.

#include <cfloat>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "IEEE single and double arithmetic is required");
static_assert(FLT_EVAL_METHOD == 0,
              "float and double expressions must be evaluated at their own precision "
              "(on 32-bit x86 build with -msse2 -mfpmath=sse)");
