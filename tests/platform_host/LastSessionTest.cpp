// How the previous run on a data root ended, as the next start sees it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/Recovery.h"
#include "platform/host/LastSession.h"

#include <cstdio>

namespace {

namespace fs = std::filesystem;
using ui::ApplicationExecutionState;
using ui::host::LastSession;

class LastSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() / ("velmora-session-" + std::to_string(rd()) + std::to_string(rd()));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    ApplicationExecutionState Next() {
        LastSession s(root);
        const auto previous = s.Previous();
        s.EndCleanly();
        return previous;
    }
    fs::path root;
};

TEST_F(LastSessionTest, OnlyARunThatDidNotEndCleanlyCountsAsTerminated) {
    EXPECT_EQ(Next(), ApplicationExecutionState::NotRunning) << "the first start";
    EXPECT_FALSE(fs::exists(root / LastSession::kMarkerName));
    EXPECT_EQ(Next(), ApplicationExecutionState::NotRunning) << "after a clean end";
    { LastSession dropped(root); }
    EXPECT_EQ(Next(), ApplicationExecutionState::Terminated) << "after an end without closing";
    EXPECT_EQ(Next(), ApplicationExecutionState::NotRunning) << "the recovery itself ended cleanly";

}

TEST_F(LastSessionTest, AKilledProcessLeavesItsMarkerAndARunningOneHoldsIt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LastSession s(root);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    LastSession running(root);
    EXPECT_EQ(running.Previous(), ApplicationExecutionState::Terminated);
    {
        // A second start while this one runs is no recovery, and its end leaves the marker alone.
        LastSession second(root);
        EXPECT_EQ(second.Previous(), ApplicationExecutionState::Running);
        second.EndCleanly();
        EXPECT_TRUE(fs::exists(root / LastSession::kMarkerName));
    }
    running.EndCleanly();
    EXPECT_EQ(Next(), ApplicationExecutionState::NotRunning);
}

// A run that ends by a signal, as a child process; the next start's view of it.
struct Ending {
    bool recovery;  // the run is itself a recovery
    int signal;
    ApplicationExecutionState next;
};

TEST_F(LastSessionTest, ACrashedRecoveryIsNotTriedAgainButAKilledOneIs) {
    for (const Ending& e : {Ending{false, SIGKILL, ApplicationExecutionState::Terminated},
                            Ending{false, SIGSEGV, ApplicationExecutionState::Terminated},
                            Ending{true, SIGKILL, ApplicationExecutionState::Terminated},
                            Ending{true, SIGSEGV, ApplicationExecutionState::NotRunning},
                            Ending{true, SIGABRT, ApplicationExecutionState::NotRunning}}) {
        SCOPED_TRACE(std::string(e.recovery ? "recovery" : "plain run") + " ended by signal " +
                     std::to_string(e.signal));
        Next();
        if (e.recovery) { LastSession dropped(root); }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LastSession s(root);
            if ((s.Previous() == ApplicationExecutionState::Terminated) != e.recovery) _exit(3);
            raise(e.signal);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), e.signal);
        EXPECT_EQ(Next(), e.next);
    }
}

// A recovery that gave up on its work is a plain run from then on: the
// marker no longer says "recovering", and a crash afterwards is a crash of
// a plain run, recovered at the next start.
TEST_F(LastSessionTest, ARecoveryThatGaveUpIsAPlainRunFromThenOn) {
    Next();
    { LastSession killed(root); }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LastSession s(root);
        if (s.Previous() != ApplicationExecutionState::Terminated || !s.IsRecovering()) _exit(3);
        platform::ReportRecoveryFailed();
        if (s.IsRecovering()) _exit(5);
        std::string text(10, ' ');
        FILE* f = std::fopen((root / LastSession::kMarkerName).c_str(), "rb");
        if (!f || std::fread(text.data(), 1, text.size(), f) != text.size()) _exit(6);
        std::fclose(f);
        if (text.rfind("running", 0) != 0) _exit(7);
        raise(SIGSEGV);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(Next(), ApplicationExecutionState::Terminated);
}

}  // namespace
