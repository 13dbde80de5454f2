// quorvik-extract --check-domains against a real DNS server on 127.0.0.1 named by the program's
// settings: the good list without the domains that take no mail, those addresses at the end of
// the bad list, the counts and reasons with --stats, the kept addresses of a failed lookup.
#include "support/DnsServer.h"
#include "support/Files.h"
#include "support/PrintQString.h"
#include "support/QuorvikExtract.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own DNS server process, whose port reaches the child program only through the
// stored settings. SetUp must therefore write them before a test calls extract, and TearDown takes
// them out again. The tests then compare the child's exit code, output and bad list.
class QuorvikExtractDomainsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = startDnsServer(server, domainKindZones);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(port, 0);
        QSettings settings;
        settings.setValue("checkDomainsServer", QStringLiteral("127.0.0.1:%1").arg(port));
        settings.setValue("checkDomainsTimeout", 0.5);
    }
    void TearDown() override
    {
        // The settings outlive the fixture, so a later test in this program would otherwise be
        // sent to a server that is gone.
        QSettings settings;
        settings.remove("checkDomainsServer");
        settings.remove("checkDomainsTimeout");
        server.kill();
        server.waitForFinished();
    }
    QProcess server;
    quint16 port = 0;
    QTemporaryDir dir;
};

TEST_F(QuorvikExtractDomainsTest, AddressesOfDomainsWithoutMailGoToTheBadList)
{
    const QString bad = dir.filePath("bad.txt");
    const Outcome run = extract({"--check-domains", "--stats", "--bad", bad},
                                "a@has-mx.example x..y@ab.test b@NULL-MX.example c@only-aaaa.example d@missing.example "
                                "e@no-records.example f@servfail.example g@silent.example h@BÜCHER.example\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out,
              "a@has-mx.example\nc@only-aaaa.example\nf@servfail.example\ng@silent.example\nh@BÜCHER.example\n");
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(badFile.readAll(), "x..y@ab.test\nb@NULL-MX.example\nd@missing.example\ne@no-records.example\n");
    EXPECT_TRUE(run.err.contains("domains: 8 checked, 3 without mail, 2 could not be checked;")) << run.err.constData();
    EXPECT_TRUE(run.err.contains("\nb@NULL-MX.example\taccepts no mail\n"
                                 "d@missing.example\tno such domain\n"
                                 "e@no-records.example\tno mail server\n"))
        << run.err.constData();
}

TEST_F(QuorvikExtractDomainsTest, AServerSettingThatIsNotHostAndPortKeepsTheListAndFails)
{
    QSettings().setValue("checkDomainsServer", "nowhere");
    const Outcome run = extract({"--check-domains"}, "d@missing.example\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "d@missing.example\n");
    EXPECT_EQ(run.err, "quorvik-extract: cannot check the domains: the DNS server nowhere is not host:port\n");
}

} // namespace
