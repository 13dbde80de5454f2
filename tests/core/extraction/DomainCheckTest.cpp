// The check of domains for mail against a real DNS server on 127.0.0.1: each kind of answer, a
// server failure and a name never answered (kept), IDN and upper-case domains looked up once in
// their A-label lower-case form, and Stop keeping what was found so far.
#include "core/extraction/DomainCheck.h"

#include "support/DnsServer.h"
#include "support/PrintQString.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using extraction::DomainVerdict;

class DomainCheckTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        port = startDnsServer(server, domainKindZones);
        ASSERT_NE(port, 0) << server.readAllStandardError().constData();
        settings.server = QStringLiteral("127.0.0.1:%1").arg(port);
        settings.timeoutMs = 500;
        settings.inFlight = GetParam();
    }
    void TearDown() override
    {
        server.kill();
        server.waitForFinished();
    }
    QProcess server;
    quint16 port = 0;
    extraction::DomainCheckSettings settings;
};

TEST_P(DomainCheckTest, AddressesOfDomainsWithoutMailAreRemovedWithTheReason)
{
    const QStringList addresses{
        "a@has-mx.example",     "b@only-a.example",   "c@only-aaaa.example", "d@null-mx.example", "e@missing.example",
        "f@no-records.example", "g@servfail.example", "h@silent.example",    "i@bücher.example",  "j@müller.example",
        "Boss@HAS-MX.Example",  "k@NULL-MX.EXAMPLE",  "l@BÜCHER.example",
    };
    QElapsedTimer clock;
    clock.start();
    const extraction::DomainCheckResult result = extraction::checkDomains(addresses, settings);
    // The name never answered ends with its time-out, not later.
    EXPECT_LT(clock.elapsed(), 4 * settings.timeoutMs);

    EXPECT_EQ(result.failure, QString());
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.good,
              (QStringList{"a@has-mx.example", "b@only-a.example", "c@only-aaaa.example", "g@servfail.example",
                           "h@silent.example", "i@bücher.example", "Boss@HAS-MX.Example", "l@BÜCHER.example"}));
    std::vector<std::pair<QString, DomainVerdict>> removed;
    for (const extraction::RemovedAddress& address : result.removed)
        removed.emplace_back(address.address, address.verdict);
    EXPECT_EQ(removed,
              (std::vector<std::pair<QString, DomainVerdict>>{
                  {"d@null-mx.example", DomainVerdict::AcceptsNoMail},
                  {"e@missing.example", DomainVerdict::NoSuchDomain},
                  {"f@no-records.example", DomainVerdict::NoMailServer},
                  {"j@müller.example", DomainVerdict::NoSuchDomain},
                  {"k@NULL-MX.EXAMPLE", DomainVerdict::AcceptsNoMail},
              }));
    EXPECT_EQ(result.removed.back().domain, "NULL-MX.EXAMPLE");
    EXPECT_EQ(result.domains, 10);
    EXPECT_EQ(result.withoutMail, 4);
    EXPECT_EQ(result.notChecked, 2);

    // One MX question per distinct domain, in its A-label lower-case form; A and AAAA only
    // where there was no MX.
    server.kill();
    server.waitForFinished();
    QStringList questions = QString::fromUtf8(server.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    questions.sort();
    EXPECT_EQ(questions,
              (QStringList{
                  "has-mx.example. MX",
                  "missing.example. MX",
                  "no-records.example. A",
                  "no-records.example. AAAA",
                  "no-records.example. MX",
                  "null-mx.example. MX",
                  "only-a.example. A",
                  "only-a.example. AAAA",
                  "only-a.example. MX",
                  "only-aaaa.example. A",
                  "only-aaaa.example. AAAA",
                  "only-aaaa.example. MX",
                  "servfail.example. MX",
                  "silent.example. MX",
                  "xn--bcher-kva.example. MX",
                  "xn--mller-kva.example. MX",
              }));
}

TEST_P(DomainCheckTest, StopKeepsWhatWasFoundAndTheRestUnchecked)
{
    const QStringList addresses{"a@missing.example", "b@has-mx.example", "c@silent.example"};
    // Stops once the two answered domains are done, the silent one out with a time-out far off:
    // the check ends at once, not with the time-out.
    settings.timeoutMs = 60000;
    QElapsedTimer clock;
    clock.start();
    const extraction::DomainCheckResult result =
        extraction::checkDomains(addresses, settings, [&](qsizetype done, qsizetype total) {
            EXPECT_EQ(total, 3);
            return done < 2;
        });
    EXPECT_LT(clock.elapsed(), settings.timeoutMs / 2);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.good, (QStringList{"b@has-mx.example", "c@silent.example"}));
    ASSERT_EQ(result.removed.size(), 1u);
    EXPECT_EQ(result.removed[0].verdict, DomainVerdict::NoSuchDomain);
    EXPECT_EQ(result.withoutMail, 1);
    EXPECT_EQ(result.notChecked, 1);
}

INSTANTIATE_TEST_SUITE_P(InFlight, DomainCheckTest, ::testing::Values(1, 64));

TEST(DomainCheck, AServerSettingThatIsNotHostAndPortKeepsEveryAddress)
{
    extraction::DomainCheckSettings settings;
    settings.server = "not a server";
    const extraction::DomainCheckResult result = extraction::checkDomains({"a@example.org"}, settings);
    EXPECT_EQ(result.good, QStringList{"a@example.org"});
    EXPECT_TRUE(result.removed.empty());
    EXPECT_EQ(result.notChecked, 1);
    EXPECT_EQ(result.failure, "the DNS server not a server is not host:port");
}

} // namespace
