// Failing writes on demand: a file-size limit makes write() fail with EFBIG part-way
// through a file, as a full disk or a quota does.
//
//   EXPECT_EQ(RunWithFileSizeLimit(4096, [&] { return Save(path) == -1 ? 0 : 1; }), 0);
//
// Or a crash part-way: the writer is killed with SIGKILL once its file reaches the limit.
//
//   ASSERT_TRUE(KillAtFileSizeLimit(4 << 20, [&] { CopyInto(big, target, nullptr, nullptr); }));
#pragma once

#include <functional>

// Runs body in a child process whose files may grow to at most limitBytes (SIGXFSZ
// ignored, so the write reports the failure), so that this process keeps no limit. The
// child's exit status is body's result (0..255); -1 when the child could not run it.
int RunWithFileSizeLimit(long limitBytes, const std::function<int()>& body);

// Runs body in a child process whose files may grow to at most limitBytes; the first write
// past the limit stops the child where it is, and it is then killed with SIGKILL, as a
// crash or "kill -9" would end it mid-write. True when it was killed so; false when body
// ended without writing past the limit, or the child could not run.
bool KillAtFileSizeLimit(long limitBytes, const std::function<void()>& body);
