// Two copies of the game storing progress on one data directory at the same moment, as two
// real processes on one real database: every cleared stage and every candle of both is kept
// (each read-modify-write is one transaction that the other copy cannot come between).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/core/log.h"
#include "platform/storage/settings.h"
#include "progress/CandleManager.h"
#include "progress/ClearStageController.h"
#include "support/temp_assets.h"

namespace {
// One copy: clears `count` stages from `first` on and picks up a candle after each. Starts
// when `go` is readable, so both copies write at once.
[[noreturn]] void Copy(const std::string& dir, int go, int first, int count) {
    Log::SetDestination("");
    char c;
    if (read(go, &c, 1) != 1 || !Settings::Open(dir)) _exit(3);
    for (int i = 0; i < count; ++i) {
        ClearStageController().SaveClearStage(first + i);
        CandleManager::IncrementCandleCount();
        CandleManager::SaveCandleCount();
    }
    _exit(Settings::Close() ? 0 : 4);
}
}  // namespace

TEST(TwoCopies, NeitherLosesAClearOrACandleOfTheOther) {
    TempDir dir;
    Log::SetDestination("");
    ASSERT_TRUE(Settings::Open(dir.path()));  // the database exists before both start
    Settings::Close();
    constexpr int kEach = 60;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t a = fork();
    if (a == 0) Copy(dir.path(), go[0], 1, kEach);
    pid_t b = fork();
    if (b == 0) Copy(dir.path(), go[0], 1001, kEach);
    ASSERT_EQ(write(go[1], "ab", 2), 2);
    for (pid_t p : {a, b}) {
        int status = 0;
        waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    close(go[0]);
    close(go[1]);

    ASSERT_TRUE(Settings::Open(dir.path()));
    auto nos = ClearStageController().LoadClearList().clearStageNos;
    std::set<int> stored(nos.begin(), nos.end());
    EXPECT_EQ(stored.size(), nos.size()) << "a stage is stored twice";
    for (int i = 0; i < kEach; ++i) {
        EXPECT_TRUE(stored.count(1 + i)) << "lost stage " << 1 + i;
        EXPECT_TRUE(stored.count(1001 + i)) << "lost stage " << 1001 + i;
    }
    EXPECT_EQ(CandleManager::GetCandleCount(), 2 * kEach);
    Settings::Close();
}
