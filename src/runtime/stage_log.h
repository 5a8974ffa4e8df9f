// The start's stages, timed for the start benchmark.
//
// When the environment variable VORU_STAGE_LOG names a file, every `MarkStage` appends one line
// to it: the stage's name, a tab, and the milliseconds since this process was created (the same
// clock the benchmark starts from when it creates the process). Without the variable a mark
// costs one look at a flag. Any thread; the file is opened at the first mark and kept open.
#pragma once

namespace voru {

void MarkStage(const char* name);

}  // namespace voru
