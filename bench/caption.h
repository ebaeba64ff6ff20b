// The calculator window's caption, by which the benchmarks find its window and the start-up
// baseline's.
#pragma once

namespace calculator_process {

inline constexpr const char* CAPTION = "Veldram 1.3";

} // namespace calculator_process
