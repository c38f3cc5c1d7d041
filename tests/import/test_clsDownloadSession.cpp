/*
 * Drives clsDownloadSession against a SimulatedWatch whose device path is given to the session
 * through the SPLITWERK_COM4 variable. It checks the rhythm of the wake bytes, when silence or the
 * size limit ends a transfer, and how the image file is written, flushed and renamed. It also
 * checks how open failures and a lost line are reported. Before each test the fixture points port
 * 4 at the watch and shortens the silence interval to 300 ms; a test that needs the default
 * intervals builds its own session. fsync and umask are defined here with C linkage, so every call
 * the process makes reaches them and is recorded. A last test covers SerialPort's settings text
 * and its mapping of port numbers to devices.
 */
#include "import/clsDownloadSession.h"
#include "platform/AppError.h"
#include "platform/SerialPort.h"
#include "support/SimulatedWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <mutex>

namespace {
// Port number the sessions open; SetUp maps it to the watch through SPLITWERK_COM4, so the number
// and the variable's suffix must agree.
constexpr qint16 Port = 4;

// What the program asks of the system about the image: the files it flushed
// (by the path each had then) and how often it touched the umask, which
// every thread of the program shares.
std::mutex g_callsLock;
// Guarded by g_callsLock because fsync may be called from any thread; a file renamed after its
// flush still appears here under its earlier name.
QStringList g_synced;
// Atomic because any thread may call umask; a test resets it just before its download, so calls
// made earlier are not counted.
std::atomic<int> g_umaskCalls{0};
}  // namespace

// Passed on to the system unchanged, and noted.
extern "C" int fsync(int fd)
{
    // The buffer starts zeroed and readlink gets one byte less than its size, because readlink
    // does not terminate what it writes; when the descriptor's link cannot be read (n <= 0),
    // nothing is recorded but the flush still happens.
    char link[PATH_MAX] = {};
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, PATH_MAX - 1);
    if (n > 0) {
        const std::lock_guard<std::mutex> lock(g_callsLock);
        g_synced << QFile::decodeName(QByteArray(link, int(n)));
    }
    // Goes to the kernel through syscall, not the library's fsync, because that name now resolves
    // to this very function and would call itself without end.
    return int(::syscall(SYS_fsync, fd));
}

// Counts every umask call in the process, then sets the mask through the raw syscall for the same
// reason as fsync above.
extern "C" mode_t umask(mode_t mask)
{
    ++g_umaskCalls;
    return mode_t(::syscall(SYS_umask, mask));
}

namespace {

// An absent or unreadable file yields a marker text, so a comparison with an expected image fails
// with a readable value and never matches an empty image.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT macros only return from this helper: after a failed write the caller goes on, though
// the test is already marked failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Built fresh for each test; temp.bin sits in a temporary folder that goes away afterwards, so
// parts left by one test never reach another.
struct DownloadSession : ::testing::Test {
    QTemporaryDir dir;
    SimulatedWatch watch;
    clsDownloadSession session;
    QString image;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(watch.isOpen());
        // The session resolves port 4 through this variable when it opens; TearDown removes it, so
        // later tests get the default mapping shown in the last test.
        qputenv("SPLITWERK_COM4", watch.devicePath().toLocal8Bit());
        image = dir.filePath(QStringLiteral("temp.bin"));
        // 300 ms instead of the default 2000 ms checked in RealLineSpeedAndRealIntervals, so a
        // finished answer ends about 0.3 s after its last byte.
        session.setSilenceIntervalMs(300);
    }
    void TearDown() override { qunsetenv("SPLITWERK_COM4"); }

    // Wake bytes must come at their due times: the k-th not before k wake
    // intervals after the start (timers may run late under load, never early).
    void expectWakeTiming(qint64 startMs, int wakeMs)
    {
        const auto& got = watch.received();
        for (int k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].byte, 0x14) << "byte " << k;
            // One millisecond of slack: with startMs 0 and wakeMs 200, byte k = 2 must arrive at
            // 599 ms or later.
            EXPECT_GE(got[k].atMs, startMs + qint64(k + 1) * wakeMs - 1) << "wake byte " << k << " early";
            if (k > 0) {
                // Consecutive bytes must be strictly more than half an interval and less than two
                // intervals plus 50 ms apart, so for 200 ms between 100 and 450 ms; a burst of
                // catch-up bytes after a late timer fails this.
                const qint64 gap = got[k].atMs - got[k - 1].atMs;
                EXPECT_GT(gap, wakeMs / 2) << "wake byte " << k;
                EXPECT_LT(gap, wakeMs * 2 + 50) << "wake byte " << k;
            }
        }
    }
};
}  // namespace

TEST_F(DownloadSession, WakesAtTheIntervalUntilTheWatchAnswersThenKeepsEveryByte)
{
    // 4132 bytes is a whole image size (see SilenceBeforeAWholeImageEndsItIncomplete), so this
    // transfer ends complete, not incomplete.
    const QByteArray answer = SimulatedWatch::awkwardBytes(4132);
    watch.setImage(answer);
    // The watch answers only after three wake bytes, so the session must keep waking every 200 ms:
    // at 0.2, 0.4 and 0.6 s.
    watch.setAnswerAfter(3);
    QSignalSpy receiving(&session, &clsDownloadSession::receivingStarted);
    QSignalSpy done(&session, &clsDownloadSession::transferComplete);

    const qint64 t0 = watch.clockMs();
    // The third argument is the wait in seconds; 30 is far past the five seconds the test waits,
    // so only the answer can end this run.
    session.start(Port, image, 30);
    // start returns at once; the transfer then runs in the event loop that done.wait spins.
    EXPECT_EQ(session.state(), clsDownloadSession::State::Connecting);
    ASSERT_TRUE(done.wait(5000));
    // Read right after the signal, so finished minus the watch's answer end measures the silence
    // the session waited through.
    const qint64 finished = watch.clockMs();

    EXPECT_EQ(receiving.count(), 1);
    EXPECT_EQ(done.first().at(0).toString(), image);
    EXPECT_EQ(session.state(), clsDownloadSession::State::Idle);
    EXPECT_FALSE(session.port()->PortOpen());
    // Three wake bytes, the first at 0.2 s, and none once the answer began.
    EXPECT_EQ(watch.received().size(), 3);
    expectWakeTiming(t0, 200);
    EXPECT_EQ(fileBytes(image), answer);
    EXPECT_EQ(session.bytesReceived(), answer.size());
    // The transfer ends only after a full silence interval.
    EXPECT_GE(finished - watch.answerFinishedMs(), 300 - 1);
}

// The next download takes away the parts a killed one left; the image is on
// the disk before it takes its name, and readable as the user's umask says,
// which no thread of the program sees changed.
TEST_F(DownloadSession, LeftPartsGoAndTheImageIsFlushedBeforeItTakesItsName)
{
    const QDir folder(dir.path());
    // A plain file for the link entry to point at; the link itself must survive the sweep.
    QFile(folder.filePath(QStringLiteral("elsewhere"))).open(QIODevice::WriteOnly);
    enum Kind { File, Link, Folder };
    // Only plain files named temp.bin plus a dot and exactly six letters or digits are expected to
    // go; a shorter suffix, an extra suffix, a link and a folder all stay.
    const struct {
        const char* name;
        Kind kind;
        bool stays;
    } entries[] = {
        {"temp.bin.a1B2c3", File, false},  {"temp.bin.ZZZZZZ", File, false}, {"temp.bin.keep", File, true},
        {"temp.bin.a1B2c3.x", File, true}, {"temp.bin.Link01", Link, true},  {"temp.bin.Dir123", Folder, true},
    };
    for (const auto& e : entries) {
        const QString path = folder.filePath(QLatin1String(e.name));
        if (e.kind == Link)
            ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("elsewhere")), path));
        else if (e.kind == Folder)
            ASSERT_TRUE(folder.mkdir(path));
        else
            ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    }
    const QByteArray answer = SimulatedWatch::awkwardBytes(4132);
    watch.setImage(answer);
    QSignalSpy done(&session, &clsDownloadSession::transferComplete);
    // Set through the raw syscall so the counting umask above sees nothing from the test. With 027
    // the new image must come out as owner read and write plus group read: 0666 masked by 027 is
    // 0640, without the session calling umask itself.
    const mode_t before = mode_t(::syscall(SYS_umask, 027));
    g_umaskCalls = 0;
    {
        const std::lock_guard<std::mutex> lock(g_callsLock);
        g_synced.clear();
    }
    session.start(Port, image, 30);
    const bool finished = done.wait(5000);
    ::syscall(SYS_umask, before);
    ASSERT_TRUE(finished);

    EXPECT_EQ(fileBytes(image), answer);
    EXPECT_EQ(QFileInfo(image).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(g_umaskCalls, 0);
    {
        const std::lock_guard<std::mutex> lock(g_callsLock);
        // The pattern matches temp.bin, a dot and six letters or digits at the end of a path;
        // exactly one match means the part file was flushed once. On failure the message lists
        // every flushed path.
        EXPECT_EQ(g_synced.filter(QRegularExpression(QStringLiteral("/temp\\.bin\\.[A-Za-z0-9]{6}$"))).size(), 1)
            << g_synced.join(QLatin1Char(' ')).toStdString();
    }
    for (const auto& e : entries)
        EXPECT_EQ(QFileInfo(folder.filePath(QLatin1String(e.name))).exists(), e.stays) << e.name;
    // The link and the folder also fit the six-character pattern, so 2 means those two remain and
    // the renamed part file no longer carries its part name.
    EXPECT_EQ(folder.entryList({QStringLiteral("temp.bin.??????")}, QDir::AllEntries | QDir::System).size(), 2);
}

TEST_F(DownloadSession, BurstsCloserThanTheSilenceMakeOneFileAndAPauseEndsIt)
{
    // A 50 ms wake interval gets the answer started quickly; 400 ms of silence is longer than the
    // 200 ms pause before the second burst, so both bursts go into one file.
    session.setWakeIntervalMs(50);
    session.setSilenceIntervalMs(400);
    const QByteArray first = SimulatedWatch::awkwardBytes(4123);
    const QByteArray second = QByteArray::fromHex("000d0aff1a7f801311");  // 4132 in all
    watch.setImage(first);
    QSignalSpy done(&session, &clsDownloadSession::transferComplete);
    // When the first burst ends, the watch sends the second burst 200 ms later and a stray one at
    // 1000 ms, after the transfer has already ended on 400 ms of silence.
    QObject::connect(&watch, &SimulatedWatch::answerFinished, &watch, [&] {
        QTimer::singleShot(200, &watch, [&] { watch.send(second); });
        // A third burst after the end belongs to no download.
        QTimer::singleShot(1000, &watch, [&] { watch.send("late"); });
    });

    session.start(Port, image, 30);
    ASSERT_TRUE(done.wait(3000));
    EXPECT_EQ(fileBytes(image), first + second);
    // Waits past the stray burst, so the checks below show it neither raised a second signal nor
    // changed the file.
    QTest::qWait(1000);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(fileBytes(image), first + second);
}

TEST_F(DownloadSession, RealLineSpeedAndRealIntervals)
{
    clsDownloadSession real;  // the design's intervals, untouched
    ASSERT_EQ(real.wakeIntervalMs(), 200);
    ASSERT_EQ(real.silenceIntervalMs(), 2000);
    // At 480 bytes a second, 960 bytes take about two seconds to send: there are gaps between
    // bytes throughout, yet no full silence interval until the end.
    const QByteArray answer = SimulatedWatch::awkwardBytes(960);
    watch.setImage(answer);
    watch.setBytesPerSecond(480);  // 4800 baud, ten bits a byte
    // Two seconds of a paced line hold less than a whole image: it ends incomplete.
    QSignalSpy done(&real, &clsDownloadSession::transferIncomplete);

    const qint64 t0 = watch.clockMs();
    real.start(Port, image, 30);
    // Nine seconds hold one wake byte, about 2 s of answer and 2 s of silence, with room for a
    // slow machine.
    ASSERT_TRUE(done.wait(9000));
    const qint64 finished = watch.clockMs();

    // Only one wake byte: here the watch answers the first one.
    ASSERT_EQ(watch.received().size(), 1);
    expectWakeTiming(t0, 200);
    EXPECT_GE(watch.answerFinishedMs() - watch.answerStartedMs(), 1900) << "the answer was not paced";
    EXPECT_EQ(fileBytes(image), answer);
    // Gaps between paced bytes never ended it early; two quiet seconds did.
    EXPECT_GE(finished - watch.answerFinishedMs(), 2000 - 1);
    // The upper bound allows 600 ms of timer lateness beyond the silence interval.
    EXPECT_LT(finished - watch.answerFinishedMs(), 2600);
}

TEST_F(DownloadSession, WaitRunsOutThenLateBytesAreDropped)
{
    QSignalSpy timedOut(&session, &clsDownloadSession::timedOut);
    QSignalSpy receiving(&session, &clsDownloadSession::receivingStarted);
    const QByteArray last = SimulatedWatch::awkwardBytes(4132);
    // An earlier image is on disk, so the test can show that a timeout leaves it as it was.
    writeFile(image, last);
    const qint64 t0 = watch.clockMs();
    // A wait of half a second: timedOut must come no sooner than 499 ms and before 1200 ms.
    session.start(Port, image, 0.5);
    ASSERT_TRUE(timedOut.wait(3000));
    const qint64 at = watch.clockMs() - t0;
    EXPECT_GE(at, 500 - 1);
    EXPECT_LT(at, 1200);
    EXPECT_EQ(session.state(), clsDownloadSession::State::Idle);
    // Wake bytes at 0.2 and 0.4 s; none at or after the deadline.
    EXPECT_EQ(watch.wakeBytesReceived(), 2);
    expectWakeTiming(t0, 200);

    // Bytes arriving after the timeout; the 300 ms wait gives the event loop time to deliver them.
    watch.send(QByteArray::fromHex("00112233"));
    QTest::qWait(300);
    EXPECT_EQ(receiving.count(), 0);
    EXPECT_EQ(session.port()->InBufferCount(), 0);  // read and dropped
    EXPECT_EQ(fileBytes(image), last);              // nothing new came: the last image stays
    EXPECT_EQ(watch.wakeBytesReceived(), 2);
}

TEST_F(DownloadSession, NoWaitAtAllTimesOutWithoutAWakeByte)
{
    QSignalSpy timedOut(&session, &clsDownloadSession::timedOut);
    // A zero wait must still report through the event loop: timedOut may not fire inside start,
    // before the caller has returned.
    session.start(Port, image, 0);
    EXPECT_EQ(timedOut.count(), 0) << "signalled before the caller was done";
    ASSERT_TRUE(timedOut.wait(1000));
    // 300 ms reaches past the first 200 ms wake time, so an empty list shows that no wake byte was
    // ever sent.
    QTest::qWait(300);
    EXPECT_EQ(watch.received().size(), 0);
}

TEST_F(DownloadSession, ADeviceThatNeverPausesIsCutAtTheSizeLimit)
{
    session.setWakeIntervalMs(50);
    // Ten seconds of silence would outlast the three-second wait, so only the 1000-byte limit can
    // end this transfer.
    session.setSilenceIntervalMs(10000);
    session.setSizeLimit(1000);
    watch.setImage(SimulatedWatch::awkwardBytes(5000));
    QSignalSpy done(&session, &clsDownloadSession::transferComplete);
    QSignalSpy cut(&session, &clsDownloadSession::transferIncomplete);
    session.start(Port, image, 30);
    ASSERT_TRUE(cut.wait(3000));
    const QByteArray got = fileBytes(image);
    // The cut comes once the limit is passed, so the file holds more than 1000 bytes, and always a
    // prefix of what the watch sent.
    EXPECT_GT(got.size(), 1000);
    EXPECT_EQ(got, SimulatedWatch::awkwardBytes(5000).left(got.size()));
    // transferIncomplete carries the path, the byte count and a flag; the flag is true for a cut
    // at the limit and false for a short image in the next test.
    EXPECT_EQ(cut.first().at(1).toLongLong(), got.size());
    EXPECT_TRUE(cut.first().at(2).toBool());
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(session.port()->PortOpen());
}

// A whole download is 4132 or 8228 bytes; anything shorter ends incomplete
// (longer ones up to the limit are the parser's to judge).
TEST_F(DownloadSession, SilenceBeforeAWholeImageEndsItIncomplete)
{
    struct Case {
        int size;
        bool whole;
    };
    // The cases bracket the boundaries 4131/4132, 5000/5001 and 8227/8228: by this table sizes
    // from 4132 to 5000 and from 8228 up count as whole, while 5001 to 8227 do not.
    for (const Case c : {Case{4, false}, Case{2066, false}, Case{4131, false}, Case{4132, true}, Case{5000, true},
                         Case{5001, false}, Case{8227, false}, Case{8228, true}, Case{9000, true}}) {
        SCOPED_TRACE(c.size);
        // Each case gets its own watch and session, and the variable is pointed at this watch's
        // device before the session opens port 4.
        SimulatedWatch cradle;
        qputenv("SPLITWERK_COM4", cradle.devicePath().toLocal8Bit());
        cradle.setImage(SimulatedWatch::awkwardBytes(c.size));
        clsDownloadSession s;
        // Intervals of 20 ms wake and 100 ms silence keep all nine cases short.
        s.setWakeIntervalMs(20);
        s.setSilenceIntervalMs(100);
        QSignalSpy done(&s, &clsDownloadSession::transferComplete);
        QSignalSpy incomplete(&s, &clsDownloadSession::transferIncomplete);
        s.start(Port, image, 30);
        // Waits for whichever end comes first, since each case expects exactly one of the two
        // signals.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() + incomplete.count() > 0; }, 3000));
        EXPECT_EQ(done.count(), c.whole ? 1 : 0);
        ASSERT_EQ(incomplete.count(), c.whole ? 0 : 1);
        if (!c.whole) {
            EXPECT_EQ(incomplete.first().at(0).toString(), image);
            EXPECT_EQ(incomplete.first().at(1).toLongLong(), c.size);
            EXPECT_FALSE(incomplete.first().at(2).toBool());
        }
        // An incomplete transfer also leaves its bytes in temp.bin.
        EXPECT_EQ(fileBytes(image), SimulatedWatch::awkwardBytes(c.size));
        EXPECT_FALSE(s.port()->PortOpen());
    }
}

TEST_F(DownloadSession, OpenFailuresRaiseTheControlsNumbersAndLeaveNothingOpen)
{
    // The last image stays through every failure: only a new one replaces it.
    const QByteArray last = SimulatedWatch::awkwardBytes(4132);
    writeFile(image, last);
    // Returns the AppError number start threw, or 0 if it started; on every throw it first checks
    // that the earlier image survived.
    const auto numberOf = [&](qint16 port) {
        try {
            session.start(port, image, 30);
        } catch (const AppError& e) {
            EXPECT_EQ(fileBytes(image), last) << e.number();
            return e.number();
        }
        return 0;
    };
    // A port mapped to a path that does not exist gives the same number as port 0, which maps to
    // no device at all.
    qputenv("SPLITWERK_COM6", "/nonexistent/splitwerk-cradle");
    EXPECT_EQ(numberOf(6), SerialPort::ErrInvalidPort);
    qunsetenv("SPLITWERK_COM6");
    EXPECT_EQ(numberOf(0), SerialPort::ErrInvalidPort);
    EXPECT_FALSE(session.isTransferring());

    // A second SerialPort holds port 4, so the session's own open fails with ErrPortAlreadyOpen;
    // the session must then close its port and let go of the image file.
    SerialPort other;
    other.CommPort(Port);
    other.PortOpen(true);
    EXPECT_EQ(numberOf(Port), SerialPort::ErrPortAlreadyOpen);
    EXPECT_FALSE(session.port()->PortOpen());
    // The image file was let go: it can be replaced and removed.
    EXPECT_TRUE(QFile::remove(image));
    other.PortOpen(false);
    // Once the other port lets go, the same start succeeds and the session is transferring.
    EXPECT_EQ(numberOf(Port), 0);
    EXPECT_TRUE(session.isTransferring());
}

TEST_F(DownloadSession, CradleUnpluggedMidTransferFailsOnceAndClosesEverything)
{
    session.setWakeIntervalMs(50);
    session.setSilenceIntervalMs(2000);
    watch.setImage(SimulatedWatch::awkwardBytes(4132));
    // At 8000 bytes a second the image would take about half a second, but the watch unplugs after
    // 1000 bytes, mid-image.
    watch.setBytesPerSecond(8000);
    watch.setUnplugAfter(1000);
    const QString device = watch.devicePath();
    QSignalSpy receiving(&session, &clsDownloadSession::receivingStarted);
    QSignalSpy failed(&session, &clsDownloadSession::failed);
    QSignalSpy done(&session, &clsDownloadSession::transferComplete);
    QSignalSpy incomplete(&session, &clsDownloadSession::transferIncomplete);
    session.start(Port, image, 30);
    ASSERT_TRUE(receiving.wait(2000));
    // failed must fire once, and no other end signal follows, not even during the 200 ms wait
    // below.
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(failed.count(), 1);
    // Not "port already open": the line was lost, and the text says where and why.
    EXPECT_EQ(failed.first().at(0).toInt(), SerialPort::ErrLineFailed);
    EXPECT_EQ(failed.first().at(1).toString(), device + QStringLiteral(" closed or is gone (the line was hung up)"));
    EXPECT_LE(session.bytesReceived(), 1000);
    EXPECT_EQ(incomplete.count(), 0);
    EXPECT_FALSE(session.port()->PortOpen());
    EXPECT_FALSE(session.isTransferring());
    QTest::qWait(200);
    EXPECT_EQ(done.count(), 0);
}

TEST(SerialPortSettings, ReadsTheLineSettingsTextAndMapsPortNumbersToDevices)
{
    SerialPort port;
    // The text is baud, parity, data bits and stop bits; each bad text below throws AppError and
    // leaves the last good setting in place.
    port.Settings(QStringLiteral("4800,N,8,1"));
    EXPECT_EQ(port.Settings(), QStringLiteral("4800,N,8,1"));
    for (const char* bad : {"4800,N,8", "fast,N,8,1", "4800,X,8,1", "4800,N,9,1", "4800,N,8,3", ""}) {
        EXPECT_THROW(port.Settings(QString::fromLatin1(bad)), AppError) << bad;
        EXPECT_EQ(port.Settings(), QStringLiteral("4800,N,8,1"));
    }
    qunsetenv("SPLITWERK_COM3");
    // Without the variable, port n maps to /dev/ttyS(n-1), so port 3 gives /dev/ttyS2; the
    // variable overrides this, and 0 and 256 map to an empty path.
    EXPECT_EQ(SerialPort::deviceForPort(3), QStringLiteral("/dev/ttyS2"));
    qputenv("SPLITWERK_COM3", "/dev/serial/by-id/usb-cradle");
    EXPECT_EQ(SerialPort::deviceForPort(3), QStringLiteral("/dev/serial/by-id/usb-cradle"));
    qunsetenv("SPLITWERK_COM3");
    EXPECT_EQ(SerialPort::deviceForPort(0), QString());
    EXPECT_EQ(SerialPort::deviceForPort(256), QString());
    EXPECT_THROW(port.Output("x"), AppError);  // not open
}
