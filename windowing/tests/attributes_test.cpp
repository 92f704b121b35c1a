// Local and external attributes and their shared defaults.
#include <gtest/gtest.h>

#include "graphics/attributes.h"
#include "graphics/progress_data.h"

namespace {

using BitmapPair = std::pair<void**, void**>;

TEST(ExternAttr, NullPointerAnswersTheSharedDefaultEveryTime) {
    TExternAttr<SFormatData> a;
    TExternAttr<SFormatData> b(nullptr);
    EXPECT_FALSE(a.IsLocal());
    ASSERT_NE(a.Get(), nullptr);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(a.Get(), a.Get());
    EXPECT_EQ(a.Get()->mode, 2);
    EXPECT_TRUE(a.Get()->text.empty());
    EXPECT_EQ(*TExternAttr<unsigned>().Get(), 0u);
    EXPECT_EQ(TExternAttr<BitmapPair>().Get()->first, nullptr);
    EXPECT_EQ(TExternAttr<BitmapPair>().Get()->second, nullptr);
}

TEST(ExternAttr, CloneFollowsTheOwnersLocalValue) {
    TLocalAttr<SFormatData> owner(SFormatData{3, "%d"});
    TExternAttr<SFormatData> view(owner.Get());
    std::unique_ptr<IAttr<SFormatData>> clone(view.Clone());
    EXPECT_FALSE(clone->IsLocal());
    const SFormatData later{4, "%d%%"};
    owner.Set(&later);
    EXPECT_EQ(*clone->Get(), later);
    EXPECT_EQ(clone->Get(), owner.Get());
}

TEST(ExternAttr, CopyFromCopiesIntoLocalAndPointsExternal) {
    TLocalAttr<unsigned> source(7);
    // A local target copies the value: a later change of the source is not seen.
    TLocalAttr<unsigned> local(1);
    local.CopyFrom(source);
    EXPECT_EQ(*local.Get(), 7u);
    unsigned eight = 8;
    source.Set(&eight);
    EXPECT_EQ(*local.Get(), 7u);
    // An external target takes the pointer to the source's value.
    TExternAttr<unsigned> external;
    external.CopyFrom(source);
    EXPECT_EQ(external.Get(), source.Get());
    // From an external one without a target: the shared default.
    TExternAttr<unsigned> empty;
    external.CopyFrom(empty);
    EXPECT_EQ(external.Get(), &SharedAttrDefault<unsigned>());
    local.CopyFrom(empty);
    EXPECT_EQ(*local.Get(), 0u);
    // An owner view of nothing sees the default too.
    EXPECT_EQ(ExternOf<unsigned>(nullptr)->Get(), &SharedAttrDefault<unsigned>());
}

} // namespace
