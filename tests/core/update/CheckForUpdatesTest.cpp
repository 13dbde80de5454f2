// The update-information loader against a real HTTP server on 127.0.0.1: what the delegate hears
// for each kind of file, the 48-hour rule, replaced information, and the numbered lists.
#include "core/update/CheckForUpdates.h"

#include "core/formats/PropertyList.h"
#include "support/HttpServer.h"
#include "support/PrintQString.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Delegate : public QObject
{
    Q_OBJECT
public:
    QList<bool> reports;
    Q_INVOKABLE void infoLoaded(bool loaded) { reports.append(loaded); }
};

const QVariantMap fullInfo{
    {"versionNumber", 1.1},
    {"downloadString", "https://example.org/quorvik-1.1"},
    {"titleMessage", "Quorvik 1.1 is out"},
    {"newFeatures", QVariantList{"Faster cleaning", "Work sets remember the sender"}},
    {"bugFixes", QVariantList{"Printing of long lists"}},
};

class CheckForUpdatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        // The downloads' temporary files go to a folder of the test's own, which must end empty.
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toUtf8());
        QSettings settings;
        settings.setValue("Update/check", true);
        settings.setValue("Update/reachabilityHost", "127.0.0.1");
        settings.setValue("Update/timeout", 0.5);
    }
    void TearDown() override
    {
        qputenv("TMPDIR", savedTmp);
        QSettings settings;
        settings.remove("Update");
        settings.setValue("Update/check", false);
    }

    // Runs one check and waits for the delegate's report.
    void check(CheckForUpdates& loader)
    {
        const qsizetype before = delegate.reports.size();
        loader.versionCheck();
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.reports.size() > before; }, 10000));
        EXPECT_FALSE(loader.isChecking());
    }
    bool noDownloadLeftBehind() const { return QDir(temporary.path()).isEmpty(); }

    QTemporaryDir temporary;
    QByteArray savedTmp;
    HttpServer server;
    Delegate delegate;
};

TEST_F(CheckForUpdatesTest, ReportsForEachKindOfFile)
{
    struct Case {
        const char* name;
        HttpServer::Response response;
        bool loaded;        // what the delegate hears
        bool checkRecorded; // whether the next 48 hours are spared
        bool hasInfo;
        float version;
    };
    QVariantMap textVersion = fullInfo;
    textVersion["versionNumber"] = " 1.2 ";
    const QByteArray tooLarge(CheckForUpdates::maximumDownloadSize + 1, ' ');
    const Case cases[] = {
        {"XML", {platform::writePropertyList(fullInfo, platform::PropertyListFormat::Xml)}, true, true, true, 1.1f},
        {"binary, version as text",
         {platform::writePropertyList(textVersion, platform::PropertyListFormat::Binary)},
         true,
         true,
         true,
         1.2f},
        {"no keys", {platform::writePropertyList(QVariantMap())}, true, true, false, 0.0f},
        {"no version", {platform::writePropertyList(QVariantMap{{"titleMessage", "Hello"}})}, true, true, true, 0.0f},
        {"root is a list", {platform::writePropertyList(QVariantList{1.1})}, false, true, false, 0.0f},
        {"error page", {"<html><body>Internal error</body></html>", 500}, false, true, false, 0.0f},
        {"never finishes", {platform::writePropertyList(fullInfo), 200, true, 0, true}, false, false, false, 0.0f},
        {"too large, announced", {tooLarge}, false, false, false, 0.0f},
        {"too large, not announced", {tooLarge, 200, false}, false, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve("/QVUpdate.plist", c.response);
        CheckForUpdates loader(server.url("/QVUpdate.plist"), &delegate);
        check(loader);
        EXPECT_EQ(delegate.reports.last(), c.loaded);
        EXPECT_EQ(loader.lastVersionCheck().isValid(), c.checkRecorded);
        EXPECT_EQ(loader.hasNewVersionInfo(), c.hasInfo);
        EXPECT_FLOAT_EQ(loader.versionNumber(), c.version);
        EXPECT_TRUE(loader.tempDownloadLocation().isEmpty());
        EXPECT_TRUE(noDownloadLeftBehind());
    }
}

TEST_F(CheckForUpdatesTest, ReadsEveryKeyAndAsksPastTheCaches)
{
    server.serve("/QVUpdate.plist", {platform::writePropertyList(fullInfo)});
    CheckForUpdates loader(server.url("/QVUpdate.plist"), &delegate);
    check(loader);
    EXPECT_FLOAT_EQ(loader.versionNumber(), 1.1f);
    EXPECT_EQ(loader.downloadPathString(), "https://example.org/quorvik-1.1");
    EXPECT_EQ(loader.titleOfMessage(), "Quorvik 1.1 is out");
    EXPECT_EQ(loader.newFeatures(), "1.\tFaster cleaning\r2.\tWork sets remember the sender");
    EXPECT_EQ(loader.bugFixes(), "1.\tPrinting of long lists");
    EXPECT_TRUE(server.lastRequestHeaders().toLower().contains("cache-control: no-cache"));
}

TEST_F(CheckForUpdatesTest, ChecksAtMostOnceIn48Hours)
{
    server.serve("/QVUpdate.plist", {platform::writePropertyList(fullInfo)});
    CheckForUpdates loader(server.url("/QVUpdate.plist"), &delegate);
    check(loader);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_LE(qAbs(loader.lastVersionCheck().secsTo(now)), 5);

    const qint64 interval = qint64(CheckForUpdates::intervalBetweenVersionChecks_s);
    struct Step {
        qint64 secondsAgo;
        int requests;
    };
    const Step steps[] = {{0, 1}, {interval - 60, 1}, {interval + 60, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.secondsAgo);
        loader.setLastVersionCheck(now.addSecs(-step.secondsAgo));
        const qsizetype reports = delegate.reports.size();
        loader.versionCheck();
        if (step.requests > server.requests("/QVUpdate.plist"))
            ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.reports.size() > reports; }, 10000));
        else
            QTest::qWait(200);
        EXPECT_EQ(server.requests("/QVUpdate.plist"), step.requests);
    }
}

TEST_F(CheckForUpdatesTest, FailuresLeaveTheInformationAndTheTimeAsTheyWere)
{
    server.serve("/QVUpdate.plist", {platform::writePropertyList(fullInfo)});
    CheckForUpdates loader(server.url("/QVUpdate.plist"), &delegate);
    check(loader);
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    loader.setLastVersionCheck(past);

    // An unreadable file is recorded as a check but keeps what was read before.
    server.serve("/QVUpdate.plist", {"not a property list"});
    check(loader);
    EXPECT_FALSE(delegate.reports.last());
    EXPECT_EQ(loader.titleOfMessage(), "Quorvik 1.1 is out");
    loader.setLastVersionCheck(past);

    // A failed download changes neither.
    server.serve("/QVUpdate.plist",
                 {platform::writePropertyList(QVariantMap{{"versionNumber", 2.0}}), 200, true, 0, true});
    check(loader);
    EXPECT_FALSE(delegate.reports.last());
    EXPECT_EQ(loader.lastVersionCheck(), past);
    EXPECT_FLOAT_EQ(loader.versionNumber(), 1.1f);
}

TEST_F(CheckForUpdatesTest, ASecondFileReplacesTheWholeInformation)
{
    server.serve("/QVUpdate.plist", {platform::writePropertyList(fullInfo)});
    CheckForUpdates loader(server.url("/QVUpdate.plist"), &delegate);
    check(loader);
    server.serve("/QVUpdate.plist", {platform::writePropertyList(QVariantMap{{"versionNumber", 1.3}})});
    loader.setLastVersionCheck(QDateTime::currentDateTimeUtc().addDays(-3));
    check(loader);
    EXPECT_TRUE(delegate.reports.last());
    EXPECT_FLOAT_EQ(loader.versionNumber(), 1.3f);
    EXPECT_TRUE(loader.titleOfMessage().isNull());
    EXPECT_TRUE(loader.downloadPathString().isNull());
    EXPECT_TRUE(loader.newFeatures().isNull());
    EXPECT_TRUE(loader.bugFixes().isNull());
}

TEST_F(CheckForUpdatesTest, NoCheckStartsWhenTurnedOffOrUnreachable)
{
    server.serve("/QVUpdate.plist", {platform::writePropertyList(fullInfo)});
    struct Case {
        const char* setting;
        QVariant value;
    };
    const Case cases[] = {
        {"Update/check", false},
        {"Update/reachabilityHost", "no-such-host.invalid"},
        {"Update/reachabilityHost", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        QSettings settings;
        settings.setValue("Update/check", true);
        settings.setValue("Update/reachabilityHost", "127.0.0.1");
        settings.setValue(c.setting, c.value);
        CheckForUpdates loader(server.url("/QVUpdate.plist"), &delegate);
        loader.versionCheck();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !loader.isChecking(); }, 10000));
        QTest::qWait(100);
        EXPECT_EQ(server.requests("/QVUpdate.plist"), 0);
        EXPECT_TRUE(delegate.reports.isEmpty());
        EXPECT_FALSE(loader.lastVersionCheck().isValid());
    }
}

TEST_F(CheckForUpdatesTest, ALoaderEndingDuringADownloadReportsNothingAndLeavesNoFile)
{
    server.serve("/QVUpdate.plist", {platform::writePropertyList(fullInfo), 200, true, 0, true});
    QSettings().setValue("Update/timeout", 30);
    {
        CheckForUpdates loader(server.url("/QVUpdate.plist"), &delegate);
        loader.versionCheck();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests("/QVUpdate.plist") == 1; }, 10000));
        QTest::qWait(100);
        EXPECT_FALSE(QDir(temporary.path()).isEmpty());
    }
    QTest::qWait(100);
    EXPECT_TRUE(delegate.reports.isEmpty());
    EXPECT_TRUE(noDownloadLeftBehind());
}

TEST_F(CheckForUpdatesTest, NumbersTheItemsOfAList)
{
    struct Case {
        QStringList items;
        QString text;
    };
    const Case cases[] = {
        {{}, ""},
        {{"One"}, "1.\tOne"},
        {{"One", "Two", "Three %1"}, "1.\tOne\r2.\tTwo\r3.\tThree %1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckForUpdates::createStringFromArray(c.items), c.text);
}

} // namespace

#include "CheckForUpdatesTest.moc"
