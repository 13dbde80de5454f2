// The single-instance socket: a later start hands its paths to the running program, which takes at
// most a few, each shorter than PATH_MAX, and refuses a message beyond its cap without reading it,
// going on to answer the next start.
#include "gui/platform/SingleInstance.h"

#include "support/Interface.h"
#include "support/PrintQString.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <future>
#include <memory>

namespace {

using HandOver = platform::SingleInstance::HandOver;
const QString name = QStringLiteral("quorvik-test");

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        running = std::make_unique<platform::SingleInstance>(name);
        ASSERT_EQ(running->handOverToRunningInstance({}), HandOver::noneRunning);
        QObject::connect(running.get(), &platform::SingleInstance::filesReceived,
                         [this](const QStringList& paths) { received.append(paths); });
    }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    // A later start handing the paths over, on a thread of its own while this one answers.
    HandOver handOver(const QStringList& paths)
    {
        auto later = std::async(std::launch::async, [paths] {
            platform::SingleInstance start(name);
            return start.handOverToRunningInstance(paths);
        });
        EXPECT_TRUE(waitUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return later.get();
    }

    // Sends the message as the hand-over frames it; the answer, empty when there is none.
    QByteArray sendRaw(const QByteArray& message)
    {
        QLocalSocket socket;
        socket.connectToServer(runtime.filePath(name + ".socket"));
        EXPECT_TRUE(socket.waitForConnected(5000));
        QByteArray length(4, Qt::Uninitialized);
        qToBigEndian(quint32(message.size()), length.data());
        socket.write(length + message);
        QByteArray answer;
        waitUntil([&] {
            answer += socket.readAll();
            return socket.state() == QLocalSocket::UnconnectedState;
        });
        return answer + socket.readAll();
    }

    QTemporaryDir runtime;
    std::unique_ptr<platform::SingleInstance> running;
    QList<QStringList> received;
};

TEST_F(SingleInstanceTest, HandsOverAFewPathsEachShorterThanPathMax)
{
    QStringList paths;
    for (int i = 0; i < 20; ++i)
        paths.append(QStringLiteral("/sets/%1.qvdc").arg(i));
    const QStringList expected = paths.mid(0, 16);
    paths.insert(3, '/' + QString(PATH_MAX, u'n'));
    EXPECT_EQ(handOver(paths), HandOver::handed);
    EXPECT_EQ(received, QList<QStringList>{expected});
}

TEST_F(SingleInstanceTest, TakesAtMostAFewShortPathsOfAMessage)
{
    QByteArray message = '/' + QByteArray(PATH_MAX, 'n') + '\0';
    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        message += QStringLiteral("/sets/%1.qvdc").arg(i).toUtf8() + '\0';
        if (i < 16)
            expected.append(QStringLiteral("/sets/%1.qvdc").arg(i));
    }
    EXPECT_EQ(sendRaw(message), "1");
    EXPECT_EQ(received, QList<QStringList>{expected});
}

TEST_F(SingleInstanceTest, RefusesAMessageBeyondItsCapAndAnswersTheNextStart)
{
    // A path of a megabyte, which an alert naming it would take minutes to lay out.
    EXPECT_EQ(sendRaw('/' + QByteArray(1000000, 'n') + '\0'), "");
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(handOver({"/sets/after.qvdc"}), HandOver::handed);
    EXPECT_EQ(received, QList<QStringList>{{"/sets/after.qvdc"}});
}

} // namespace
