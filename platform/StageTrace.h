#pragma once
// A timed account of where a job spends its time, for the benchmarks: with
// TOLVANE_TRACE naming a file, each program appends one line per stage it
// passes,
//   <µs since the epoch> <program> <process number> <stage>[ <detail>]
// and, as it ends, "end" with its peak resident memory ("rss=<kB>") and that
// of the largest child it waited for ("children=<kB>"). Without the variable
// nothing is written and a stage costs one test of a flag. The file is
// opened for appending only, never through a symbolic link; a line that
// can't be written is lost without a word, since the trace must not change
// what it measures. Only a plain file is written: a pipe or a device named
// there is left alone.
#include <string_view>

namespace tolvane {

inline constexpr const char* kTraceVariable = "TOLVANE_TRACE";

void traceStage(std::string_view stage, std::string_view detail = {});

}  // namespace tolvane
