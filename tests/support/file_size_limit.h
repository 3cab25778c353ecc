// Failing writes on demand: a file-size limit makes write() fail with EFBIG part-way
// through a file, as a full disk or a quota does.
//
//   EXPECT_EQ(RunWithFileSizeLimit(4096, [&] { return Save(path) == -1 ? 0 : 1; }), 0);
#pragma once

#include <functional>

// Runs body in a child process whose files may grow to at most limitBytes (SIGXFSZ
// ignored, so the write reports the failure), so that this process keeps no limit. The
// child's exit status is body's result (0..255); -1 when the child could not run it.
int RunWithFileSizeLimit(long limitBytes, const std::function<int()>& body);
