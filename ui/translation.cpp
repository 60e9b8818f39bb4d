// SPDX-License-Identifier: MIT
#include "ui/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>

namespace {

constexpr const char* kCoreContext = "core";

QString Translated(const QString& text) {
  const QByteArray source = text.toUtf8();
  return QCoreApplication::translate(kCoreContext, source.constData());
}

// Where a line's own detail begins: a bracket at its end ("(30%)", " (speedDial[2])") or
// a list row's number (" 03"); -1 when it has none.
qsizetype DetailStart(const QString& line) {
  if (line.endsWith(u')')) return line.lastIndexOf(u'(');
  qsizetype digits = line.size();
  while (digits > 0 && line.at(digits - 1).isDigit()) --digits;
  return digits < line.size() && digits > 1 && line.at(digits - 1) == u' ' ? digits - 1 : -1;
}

QString TranslatedLine(const QString& line) {
  QString whole = Translated(line);
  if (whole != line) return whole;
  qsizetype detail = DetailStart(line);
  if (detail <= 0) return whole;
  if (line.at(detail - 1) == u' ') --detail;
  return Translated(line.left(detail)) + line.mid(detail);
}

}  // namespace

void ProgramTranslation::Install(platform::UiLanguage language) {
  Remove();
  // Also picks the pictures with words on them (resources/quorvel.qrc's lang="en").
  QLocale::setDefault(language == platform::UiLanguage::English
                          ? QLocale(QLocale::English, QLocale::UnitedStates)
                          : QLocale(QLocale::Korean, QLocale::SouthKorea));
  if (language == platform::UiLanguage::English) {
    if (program.load(QStringLiteral(":/i18n/quorvel_en.qm")))
      QCoreApplication::installTranslator(&program);
    return;  // Qt's own texts are English already.
  }
  // Debian: qt6-translations-l10n; without it Qt's buttons stay English.
  if (qt.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt);
}

ProgramTranslation::~ProgramTranslation() { Remove(); }

void ProgramTranslation::Remove() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::removeTranslator(&program);
  QCoreApplication::removeTranslator(&qt);
}

QString TranslatedCoreText(std::string_view text) {
  const QString source = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QString whole = TranslatedLine(source);
  if (whole != source || !source.contains(u'\n')) return whole;
  QStringList lines = source.split(u'\n');
  for (QString& line : lines) line = TranslatedLine(line);
  return lines.join(u'\n');
}
