// Checks a Qt built for Windows by tools/windows/deps.sh under Wine: pages in the legacy Chinese
// encodings must decode as they do with Debian's Qt, which only ICU gives a Windows Qt.
#include <QApplication>
#include <QCollator>
#include <QStringDecoder>
#include <QStyleFactory>
#include <QTest>
#include <QTimeZone>

class QtWindowsCheck : public QObject {
    Q_OBJECT

private slots:
    void decodes_data() {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray activated("\xbc\xa4\xbb\xee\xc8\xd5\xc6\xda");
        QTest::newRow("GBK") << QByteArray("GBK") << activated << QStringLiteral(u"激活日期");
        QTest::newRow("GB18030 two bytes")
            << QByteArray("GB18030") << activated << QStringLiteral(u"激活日期");
        // Four-byte sequences are what the Windows code page route lacks under Wine.
        QTest::newRow("GB18030 U+0080")
            << QByteArray("gb18030") << QByteArray("\x81\x30\x81\x30") << QString(QChar(0x80));
        QTest::newRow("GB18030 U+10000") << QByteArray("GB18030") << QByteArray("\x90\x30\x81\x30")
                                         << QString::fromUcs4(U"\U00010000");
        QTest::newRow("GB18030 U+20000") << QByteArray("GB18030") << QByteArray("\x95\x32\x82\x36")
                                         << QString::fromUcs4(U"\U00020000");
        QTest::newRow("Big5") << QByteArray("Big5")
                              << QByteArray("\xb1\xd2\xa5\xce\xa4\xe9\xb4\xc1")
                              << QStringLiteral(u"啟用日期");
        QTest::newRow("Shift_JIS")
            << QByteArray("Shift_JIS") << QByteArray("\x93\xfa\x96\x7b") << QStringLiteral(u"日本");
        QTest::newRow("EUC-KR") << QByteArray("EUC-KR") << QByteArray("\xc7\xd1\xb1\xb9")
                                << QStringLiteral(u"한국");
        QTest::newRow("windows-1252")
            << QByteArray("windows-1252") << QByteArray("\x80") << QStringLiteral(u"€");
        QTest::newRow("ISO-8859-5")
            << QByteArray("ISO-8859-5") << QByteArray("\xbf") << QStringLiteral(u"П");
    }

    void decodes() {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QStringDecoder decoder(charset.constData());
        QVERIFY2(decoder.isValid(), charset.constData());
        const QString decoded = decoder.decode(bytes);
        QString codePoints;
        for (const char32_t c : decoded.toUcs4())
            codePoints += QStringLiteral("U+%1 ").arg(quint32(c), 4, 16, QChar(u'0')).toUpper();
        qInfo("%s -> %s", charset.constData(), qPrintable(codePoints.trimmed()));
        QCOMPARE(decoded, text);
    }

    // Time zones on a Windows Qt with ICU come from ICU's data, which deps.sh trims.
    void knowsTimeZones() {
        const QTimeZone shanghai("Asia/Shanghai");
        QVERIFY(shanghai.isValid());
        QCOMPARE(shanghai.offsetFromUtc(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)),
                 8 * 3600);
    }

    // So is collation, which sorted file lists use; code point order would put "B" first.
    void collates() {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        QVERIFY(collator.compare(u"a", u"B") < 0);
    }

    // The program draws with Fusion on every platform, and Qt for Windows carries no other
    // style plugin; the windows platform must come up with it.
    void hasFusionStyle() {
        QVERIFY2(QStyleFactory::keys().contains(QStringLiteral("Fusion"), Qt::CaseInsensitive),
                 qPrintable(QStyleFactory::keys().join(u' ')));
        qInfo("platform %s", qPrintable(QGuiApplication::platformName()));
    }
};

QTEST_MAIN(QtWindowsCheck)
#include "QtWindowsCheck.moc"
