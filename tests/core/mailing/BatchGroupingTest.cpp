// The batch size read from a pop-up title and the batch texts of an address list: pure logic,
// no display needed.
#include "core/mailing/BatchGrouping.h"

#include "support/PrintQString.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(BatchGroupingTest, WholeNumberValueOfATitle)
{
    const std::pair<const char*, int> cases[] = {
        {"50", 50},
        {"  7", 7},
        {"\t12", 12},
        {"+3", 3},
        {"-4", -4},
        {"25 per message", 25},
        {"3.9", 3},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"  +x1", 0},
        {"0", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& [title, value] : cases)
        EXPECT_EQ(wholeNumberValue(QString::fromUtf8(title)), value) << title;
}

QStringList addresses(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QStringLiteral("a%1@example.org").arg(i));
    return list;
}

TEST(BatchGroupingTest, BatchesOfNWithTheRestInTheLast)
{
    struct Case {
        int count;
        int batchSize;
        QStringList batches;
    };
    const Case cases[] = {
        {10,
         3,
         {"a1@example.org,a2@example.org,a3@example.org,", "a4@example.org,a5@example.org,a6@example.org,",
          "a7@example.org,a8@example.org,a9@example.org,", "a10@example.org,"}},
        {9,
         3,
         {"a1@example.org,a2@example.org,a3@example.org,", "a4@example.org,a5@example.org,a6@example.org,",
          "a7@example.org,a8@example.org,a9@example.org,"}},
        {0, 3, {}},
        {3, 1, {"a1@example.org,", "a2@example.org,", "a3@example.org,"}},
        {2, 50, {"a1@example.org,a2@example.org,"}},
        {2, INT_MAX, {"a1@example.org,a2@example.org,"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupedEmails(addresses(c.count), c.batchSize), c.batches) << c.count << " by " << c.batchSize;
}

TEST(BatchGroupingTest, AddressesKeepTheirTextAndOrder)
{
    // Letter case and non-ASCII are the addresses' own; nothing is trimmed or de-duplicated here.
    const QStringList list{"Zoe@Example.org", "zoe@example.org", QString::fromUtf8("jörg@exämple.de")};
    EXPECT_EQ(groupedEmails(list, 2),
              (QStringList{"Zoe@Example.org,zoe@example.org,", QString::fromUtf8("jörg@exämple.de,")}));
}

} // namespace
