/*
 * Tests a lock that is shared by name between processes, and the choice of the folder its files
 * live in. The lock tests open several handles on one name, from a forked child or from other
 * threads, and check which of them get it. The folder tests change TMPDIR and XDG_RUNTIME_DIR for
 * the whole process through a scoped helper that puts the old values back.
 */
#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "testsupport/test_dirs.h"

namespace {

using qvplatform::NamedMutex;

TEST(NamedMutexTest, OtherProcessesWaitAndTimeOut) {
    NamedMutex m("C:/some\\path/with spaces and % signs");
    ASSERT_TRUE(m.IsValid());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t kid = ::fork();
    ASSERT_GE(kid, 0);
    // The child opens its own handle and writes to the pipe only after its Lock has returned, so
    // the parent's timed attempt can't come first.
    if (kid == 0) {
        NamedMutex mine("C:/some\\path/with spaces and % signs");
        bool ok = mine.Lock(1000);
        char c = 'x';
        (void)!::write(ready[1], &c, 1);
        // The parent's 100 ms wait must end while the lock is still held, so the child keeps it
        // for 400 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ::_exit(ok ? 0 : 1);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m.Lock(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // Free again once the holder exits.
    EXPECT_TRUE(m.Lock(5000));
    int st = 0;
    ::waitpid(kid, &st, 0);
    // A failed Lock in the child shows only here, through its exit status.
    EXPECT_EQ(WEXITSTATUS(st), 0);
    m.Unlock();
}

TEST(NamedMutexTest, RecursiveForTheOwningThreadOnly) {
    NamedMutex a("recursive-test"), b("recursive-test");
    ASSERT_TRUE(a.Lock(0));
    EXPECT_TRUE(b.Lock(0)); // same thread, second handle
    // Starts as true, so the false expected below can only come from the thread's own Lock.
    bool other = true;
    std::thread t([&] {
        NamedMutex c("recursive-test");
        other = c.Lock(50);
    });
    t.join();
    EXPECT_FALSE(other);
    // Both successful Locks get their Unlock before the second thread tries.
    b.Unlock();
    a.Unlock();
    std::thread t2([&] {
        NamedMutex c("recursive-test");
        other = c.Lock(50);
    });
    t2.join();
    EXPECT_TRUE(other);
}

// Sets or unsets an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    // Empty when the variable was not set, which differs from set to an empty text.
    std::optional<std::string> m_old;
};

// The permission bits of a real folder, or 0 when the path is missing or is a symbolic link, since
// lstat does not follow links.
unsigned ModeOf(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? st.st_mode & 07777 : 0;
}

TEST(RuntimeFolderTest, WithoutXdgRuntimeDirOurOwnFolderStandsIn) {
    const std::string tmp = qvtest::FreshDir("runtime-tmp").string();
    ScopedEnv tmpdir("TMPDIR", tmp.c_str());
    ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
    const std::string own = tmp + "/quorvel-" + std::to_string(::getuid());
    EXPECT_EQ(qvplatform::FallbackRuntimeFolder(), own);
    // A folder others may read is closed first.
    ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
    // The umask may have cut the mode given to mkdir; chmod makes it exactly 0755, so the 0700
    // expected later has to be a change.
    ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
    EXPECT_EQ(qvplatform::RuntimeFolder(), own) << "the lock folder before";

    ASSERT_TRUE(qvplatform::UseOwnRuntimeFolderWhenUnset());
    ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), own);
    EXPECT_EQ(ModeOf(own), 0700u);
    // Lock files stay where a process without the variable looks for them.
    EXPECT_EQ(qvplatform::RuntimeFolder(), own);
    // rfind from position 0 is a prefix test: it answers 0 only when the path starts with the
    // folder.
    EXPECT_EQ(NamedMutex("shared").LockFilePath().rfind(own + "/", 0), 0u);
}

TEST(RuntimeFolderTest, ASetXdgRuntimeDirIsLeftAsItIs) {
    const std::string run = qvtest::FreshDir("runtime-set").string();
    ScopedEnv set("XDG_RUNTIME_DIR", run.c_str());
    EXPECT_TRUE(qvplatform::UseOwnRuntimeFolderWhenUnset());
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), run);
    EXPECT_EQ(qvplatform::RuntimeFolder(), run + "/quorvel");
}

} // namespace
