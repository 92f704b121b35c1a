#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using qvplatform::NamedMutex;

TEST(NamedMutexTest, OtherProcessesWaitAndTimeOut) {
    NamedMutex m("C:/some\\path/with spaces and % signs");
    ASSERT_TRUE(m.IsValid());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t kid = ::fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
        NamedMutex mine("C:/some\\path/with spaces and % signs");
        bool ok = mine.Lock(1000);
        char c = 'x';
        (void)!::write(ready[1], &c, 1);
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
    EXPECT_EQ(WEXITSTATUS(st), 0);
    m.Unlock();
}

TEST(NamedMutexTest, RecursiveForTheOwningThreadOnly) {
    NamedMutex a("recursive-test"), b("recursive-test");
    ASSERT_TRUE(a.Lock(0));
    EXPECT_TRUE(b.Lock(0)); // same thread, second handle
    bool other = true;
    std::thread t([&] {
        NamedMutex c("recursive-test");
        other = c.Lock(50);
    });
    t.join();
    EXPECT_FALSE(other);
    b.Unlock();
    a.Unlock();
    std::thread t2([&] {
        NamedMutex c("recursive-test");
        other = c.Lock(50);
    });
    t2.join();
    EXPECT_TRUE(other);
}

} // namespace
