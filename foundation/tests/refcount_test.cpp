/*
 * Checks objects that carry their own reference count, first by direct calls and then through
 * TRefPtr. The count starts at zero, AddRef and Release return the new value, and the release that
 * reaches zero deletes the object. The tests see that deletion through an integer outside the
 * object, so they need not touch freed memory.
 */
#include "foundation/refcount.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/logstream.h"
#include "foundation/ref_ptr.h"
#include "testsupport/test_dirs.h"

namespace {

struct Counted : XQ::CRefCount {
    // The integer has to outlive the object, because the destructor writes through this pointer.
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};

TEST(RefCountTest, ReleaseToZeroDeletes) {
    int deaths = 0;
    auto* c = new Counted(&deaths);
    EXPECT_EQ(c->RefCount(), 0);
    EXPECT_EQ(c->AddRef(), 1);
    EXPECT_EQ(c->AddRef(), 2);
    EXPECT_EQ(c->Release(), 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(c->Release(), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(RefCountTest, TraceWritesCountChangesAtLevelSeven) {
    auto path = qvtest::FreshDir("refcount") / "log.txt";
    int saved = LogStream().GetThreshold();
    ASSERT_TRUE(LogStream().OpenFile(path.string()));
    LogStream().SetThreshold(7);
    XQ::SetRefCountTrace(true);
    int deaths = 0;
    auto* c = new Counted(&deaths);
    std::ostringstream addr;
    // The trace prints the address of the CRefCount part, hence the cast to the base first. The
    // text is made now because the Release below deletes the object.
    addr << static_cast<const void*>(static_cast<XQ::CRefCount*>(c));
    c->AddRef();
    c->Release();
    // The switch and the threshold are shared by the process, so both are put back before the
    // checks.
    XQ::SetRefCountTrace(false);
    LogStream().CloseFile();
    LogStream().SetThreshold(saved);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("  ++" + addr.str() + " == 1\n"), std::string::npos);
    EXPECT_NE(text.str().find("  --" + addr.str() + " == 0\n"), std::string::npos);
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtrTest, HoldsAndReleasesIncludingSelfAssignment) {
    int deaths = 0;
    {
        XQ::TRefPtr<Counted> a(new Counted(&deaths));
        EXPECT_EQ(a->RefCount(), 1);
        XQ::TRefPtr<Counted> b = a;
        EXPECT_EQ(a->RefCount(), 2);
        b.reset(a.get()); // the same object: must not free it on the way
        EXPECT_EQ(a->RefCount(), 2);
        a = b;
        // A move hands the reference over: b ends up empty and the count stays at 2, now held by a
        // and c.
        XQ::TRefPtr<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(c->RefCount(), 2);
        c = nullptr;
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(a->RefCount(), 1);
    }
    // Leaving the block destroyed a, the last holder, so the object was deleted exactly once.
    EXPECT_EQ(deaths, 1);
}

} // namespace
