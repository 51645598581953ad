/*
 * Checks that a class name comes from the object's dynamic type, even through a base reference,
 * and that the short form cuts leading namespaces but keeps those inside template arguments.
 */
#include <gtest/gtest.h>

#include "com/utility/BaseUtility.h"

namespace outer::inner {
struct Widget {
    virtual ~Widget() = default;
};
struct Button : Widget {};
}  // namespace outer::inner

TEST(BaseUtility, NamesTheDynamicClass) {
    outer::inner::Button button;
    const outer::inner::Widget& widget = button;
    EXPECT_EQ(tristate::BaseUtility::getNameClass(widget), "outer::inner::Button");
    EXPECT_EQ(tristate::BaseUtility::getShortNameClass(widget), "Button");
    EXPECT_EQ(tristate::BaseUtility::shortName("a::b::C<d::E>"), "C<d::E>");
    EXPECT_EQ(tristate::BaseUtility::shortName("Plain"), "Plain");
}
