#include "platform/UrlLauncher.h"

#include "platform/ProfileFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
UrlLauncher::Function& installed()
{
    static UrlLauncher::Function f;
    return f;
}

bool isWebPage(const QUrl& url)
{
    if (url.isLocalFile()) {
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
    }
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// Whether the desktop's own program for the type is a web browser. Without a
// browser xdg-open hands a page to whatever else claims it, such as a text
// editor meant for a terminal, or to nothing at all, and still succeeds.
bool desktopDefaultIsBrowser(const QString& type)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    const QString entry = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (entry.isEmpty())
        return false;
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    if (file.isEmpty())
        return false;
    const ProfileFile desktopEntry(file);
    const QString group = QStringLiteral("Desktop Entry");
    const QStringList categories =
        desktopEntry.value(group, QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return categories.contains(QLatin1String("WebBrowser"))
        && desktopEntry.value(group, QStringLiteral("Terminal")).compare(QLatin1String("true"), Qt::CaseInsensitive)
        != 0;
}

// A command to run for the address: its program found on the path, or empty.
QStringList command(const QString& line, const QString& address)
{
    QStringList words = QProcess::splitCommand(line);
    if (words.isEmpty())
        return {};
    const QString program = QStandardPaths::findExecutable(words.first());
    if (program.isEmpty())
        return {};
    words.first() = program;
    bool placed = false;
    for (int i = 1; i < words.size(); ++i) {
        if (words[i].contains(QLatin1String("%s"))) {
            words[i].replace(QLatin1String("%s"), address);
            placed = true;
        }
    }
    if (!placed)
        words << address;
    return words;
}

// The desktop's choice where it is a browser, else Debian's graphical
// browser, else the user's $BROWSER list; empty without any.
QStringList browserCommand(const QUrl& url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    const QString type =
        url.isLocalFile() ? QStringLiteral("text/html") : QStringLiteral("x-scheme-handler/") + url.scheme();
    if (desktopDefaultIsBrowser(type))
        if (QStringList c = command(QStringLiteral("xdg-open"), address); !c.isEmpty())
            return c;
    QStringList lines{QStringLiteral("x-www-browser")};
    lines << qEnvironmentVariable("BROWSER").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        if (QStringList c = command(line, address); !c.isEmpty())
            return c;
    return {};
}

bool start(const QStringList& command)
{
    if (command.isEmpty())
        return false;
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}
}  // namespace

namespace UrlLauncher {
bool open(const QUrl& url)
{
    if (installed())
        return installed()(url);
    if (isWebPage(url))
        return start(browserCommand(url));
    return QDesktopServices::openUrl(url);
}

void install(Function launcher) { installed() = std::move(launcher); }
}  // namespace UrlLauncher
