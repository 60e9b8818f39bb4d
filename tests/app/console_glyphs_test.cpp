// SPDX-License-Identifier: MIT
// The console's plain text drawn from glyphs must look exactly as each character drawn as
// text in its own cell: same pixels, same places.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "monitor/console_font.h"
#include "monitor/console_glyphs.h"

namespace {

// A white image is the background of both drawings and also the reference that shows nothing was
// drawn.
QImage Blank(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

class ConsoleGlyphsTest : public QObject {
  Q_OBJECT

 private slots:
  // Whatever the desktop offers as its fixed font, the console's cells line up.
  void consoleFontIsFixedPitch_data() {
    QTest::addColumn<QFont>("offered");
    QTest::newRow("the system's fixed font") << QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QTest::newRow("a proportional one") << QFont(QStringLiteral("DejaVu Sans"), 10);
    QTest::newRow("the general font") << QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  }
  void consoleFontIsFixedPitch() {
    QFETCH(QFont, offered);
    const QFont font = ConsoleFont(offered);
    QVERIFY2(IsFixedPitch(font), qPrintable(QFontInfo(font).family()));
    const QFontMetricsF metrics(font);
    for (const QChar c : QStringLiteral("ISDN TA>"))
      QCOMPARE(metrics.horizontalAdvance(c), metrics.horizontalAdvance(u'M'));
    // A proportional font must be reported as not fixed pitch, so the check above cannot pass only
    // because IsFixedPitch always answers true.
    QVERIFY(!IsFixedPitch(QFont(QStringLiteral("DejaVu Sans"), 10)));
  }

  void SamePixelsAsTextInEachCell_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("letters and signs") << QStringLiteral("Hello, World! {}[]()<>~`^_|\\@#$%&*");
    QTest::newRow("digits and spaces") << QStringLiteral("  0123 4567   89  ");
    QTest::newRow("adapter prompt") << QStringLiteral("ISDN TA> AT$OUTCUR");
  }

  void SamePixelsAsTextInEachCell() {
    QFETCH(QString, text);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontMetrics metrics(font);
    // One cell is the advance of 'M'; in a fixed font every character has that advance.
    const int cell = metrics.horizontalAdvance(QLatin1Char('M'));
    // One spare cell sits on each side and the height is two lines; with an 8-pixel cell, the
    // 18-character prompt row gives 8 × 20 = 160 pixels.
    const QSize size(cell * (static_cast<int>(text.size()) + 2), metrics.height() * 2);
    // The baseline is the ascent plus 3 pixels, so no glyph touches the top edge.
    const QPointF origin(cell, metrics.ascent() + 3);

    QImage drawn = Blank(size);
    {
      QPainter painter(&drawn);
      painter.setPen(Qt::black);
      ConsoleGlyphs glyphs(font, cell);
      QVERIFY(glyphs.Draw(painter, origin, text));
    }
    QImage expected = Blank(size);
    {
      QPainter painter(&expected);
      painter.setFont(font);
      painter.setPen(Qt::black);
      // Each character is drawn on its own at origin.x + i × cell, so character 2 starts at 3 ×
      // cell.
      for (qsizetype i = 0; i < text.size(); ++i) {
        painter.drawText(QPointF(origin.x() + static_cast<double>(i) * cell, origin.y()),
                         QString(text[i]));
      }
    }
    // If Draw painted nothing, both images could stay blank and still compare equal.
    QVERIFY(drawn != Blank(size));
    QCOMPARE(drawn, expected);
  }

  void LeavesAnythingElseToTheCaller_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("Korean") << QStringLiteral("AT \uD55C\uAE00");
    QTest::newRow("control") << QStringLiteral("OK\r\n");
    QTest::newRow("latin-1") << QStringLiteral("caf\u00E9");
  }

  void LeavesAnythingElseToTheCaller() {
    QFETCH(QString, text);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const int cell = QFontMetrics(font).horizontalAdvance(QLatin1Char('M'));
    QImage image = Blank(QSize(200, 40));
    {
      QPainter painter(&image);
      ConsoleGlyphs glyphs(font, cell);
      // For text containing Korean, control or accented characters, Draw must return false and
      // leave every pixel as it was.
      QVERIFY(!glyphs.Draw(painter, QPointF(0, 20), text));
    }
    QCOMPARE(image, Blank(QSize(200, 40)));
  }
};

// QTEST_MAIN creates the application object that QFontDatabase and QPainter need before any test
// runs.
QTEST_MAIN(ConsoleGlyphsTest)
#include "console_glyphs_test.moc"
