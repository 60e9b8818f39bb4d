// SPDX-License-Identifier: MIT
#include "x_keyboard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include "app_test_support.h"
#include "platform/ui_language.h"
#include "ui/translation.h"

// Starts Xvfb and reads back the display it chose. False when the server did not start within 5
// seconds or never wrote a whole line; `display` is then left as it was. An Xvfb missing from the
// path gives an empty program, which fails to start.
bool XServer::Start() {
  server.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
  // -displayfd: the server picks a free display and writes its number once it is up.
  // -noreset: each xdotool run that polls for a window is a client; without it the
  // server resets whenever the last one leaves, and a program connecting then is refused.
  server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                       QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
  server.start();
  if (!server.waitForStarted(5000)) return false;
  QByteArray number;
  // The number may arrive in pieces, so output is gathered until a newline shows up. Each wait
  // allows up to 10 seconds; a wait that times out, or the server ending, stops the loop.
  while (!number.contains('\n') && server.waitForReadyRead(10000))
    number += server.readAllStandardOutput();
  if (!number.contains('\n')) return false;
  // For example, output "99\n" trims to "99" and gives ":99".
  display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  return true;
}

// Asks the server to end and waits up to 5 seconds; it is not killed after that.
XServer::~XServer() {
  server.terminate();
  server.waitForFinished(5000);
}

// The translation is installed once per process, on the first call, through the static
// initialiser. Later calls only look up the text, and Qt returns the Korean source unchanged when
// it has no translation for it.
QString ShownTitle(const char* context, const char* korean) {
  static ProgramTranslation translation;
  static const bool installed = [] {
    translation.Install(platform::LanguageFromEnvironment());
    return true;
  }();
  (void)installed;
  return QCoreApplication::translate(context, korean);
}

XProgram::XProgram(const QString& executable, const QString& display, const SimulatedSetup& setup) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("QUORVEL_PORTS_DIR"), setup.PortsDir());
  environment.insert(QStringLiteral("QUORVEL_REGISTRY_DIR"), setup.RegistryDir());
  environment.insert(QStringLiteral("XDG_STATE_HOME"), setup.StateDir());
  // Under AddressSanitizer a program that ends by itself is checked for leaks on the way out.
  const QString leaks = environment.value(QStringLiteral("LSAN_OPTIONS"));
  // Any suppressions already set are kept and joined with a colon: "detect_leaks=1" becomes
  // "detect_leaks=1:suppressions=" followed by the configured path.
  environment.insert(QStringLiteral("LSAN_OPTIONS"),
                     (leaks.isEmpty() ? QString() : leaks + u':') +
                         QStringLiteral("suppressions=" QUORVEL_LSAN_SUPPRESSIONS));
  program.setProcessEnvironment(environment);
  // The program's error output appears among the test's own messages; its standard output stays
  // inside the QProcess.
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(executable, {});
}

// A program still running after `timeoutMs` is left running; the destructor ends it.
std::optional<int> XProgram::Exited(int timeoutMs) {
  if (!program.waitForFinished(timeoutMs) || program.exitStatus() != QProcess::NormalExit)
    return std::nullopt;
  return program.exitCode();
}

XProgram::~XProgram() {
  program.terminate();
  // The final wait collects a process that had to be killed.
  if (!program.waitForFinished(5000)) program.kill();
  program.waitForFinished();
}

// Runs one xdotool command on this object's display and returns its trimmed output. Timing out,
// crashing and a non-zero exit all give nothing, and callers of `search` take that to mean no
// match.
std::optional<QString> XKeyboard::Run(const QStringList& arguments, int timeoutMs) const {
  QProcess tool;
  if (!display_.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    tool.setProcessEnvironment(environment);
  }
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
      tool.exitCode() != 0) {
    // Stops a tool that is still running before its QProcess goes out of scope.
    tool.kill();
    tool.waitForFinished();
    return std::nullopt;
  }
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The title is anchored with ^ and $ so that only an exact match is found, and only the first id
// is kept. Each poll runs xdotool again as a new client, which is why the server is started with
// -noreset.
QString XKeyboard::WaitForWindow(const QString& title, int timeoutMs) const {
  QString id;
  const auto found = [&] {
    id = Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
              QStringLiteral("^%1$").arg(title)})
             .value_or(QString())
             .section(u'\n', 0, 0);
    return !id.isEmpty();
  };
  // The first try is made directly, so qWaitFor only runs when the window is not there yet.
  return found() || QTest::qWaitFor(found, timeoutMs) ? id : QString();
}

// With --sync, typing starts only once the window holds the focus. The 20 ms between characters
// applies to each one.
bool XKeyboard::Write(const QString& window, const QString& text) const {
  return Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
              QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text})
      .has_value();
}

// Split on spaces with empty pieces dropped, "ctrl+d  Tab" runs as key --delay 100 ctrl+d Tab.
bool XKeyboard::TypeToFocus(const QString& keys) const {
  return Run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} +
             keys.split(u' ', Qt::SkipEmptyParts))
      .has_value();
}

// Both commands go in one xdotool run, so the name is read from the window that had the focus.
QString XKeyboard::FocusedTitle() const {
  return Run({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")})
      .value_or(QString())
      .trimmed();
}

bool XKeyboard::Type(const QString& window, const QString& keys) const {
  // Several keys in one run: a menu opened by the first keeps the keyboard for the next.
  return Run(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                         QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} +
             keys.split(u' ', Qt::SkipEmptyParts))
      .has_value();
}

// The name pattern "." matches every window that has a non-empty name. A title that cannot be read
// shows as "?". A window counts as mapped when any visible window has that exact title. Example
// result: "A", "B" (unmapped).
QString XKeyboard::Windows() const {
  const QString ids = Run({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral(".")})
                          .value_or(QString());
  QStringList seen;
  for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
    const QString title = Run({QStringLiteral("getwindowname"), id}).value_or(QStringLiteral("?"));
    const bool mapped = Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
                            .has_value();
    seen << QStringLiteral("\"%1\"%2")
                .arg(title, mapped ? QString() : QStringLiteral(" (unmapped)"));
  }
  return seen.isEmpty() ? QStringLiteral("no named window") : seen.join(QStringLiteral(", "));
}
