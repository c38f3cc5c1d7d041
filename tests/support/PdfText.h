/*
 * Turns a PDF that Qt wrote back into pages of placed text, so tests can check what was drawn and
 * where. pdfPages first maps every "N 0 obj … endobj" body by its object number. It then walks
 * each page's content stream token by token, keeping the graphics matrix and the text matrices.
 * Each glyph id is turned into a character through its font, which is parsed on first use and then
 * cached by object number. pdfTexts drops the positions and keeps only the strings.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTransform>
#include <QtEndian>

#include <cmath>

// A text as a reader of the page sees it: where it starts and ends and its
// baseline, in points from the page's top left corner, and its size.
struct PdfRun {
    QString text;
    double left = 0, right = 0, baseline = 0, size = 0;
};
struct PdfPage {
    double width = 0, height = 0;
    QList<PdfRun> runs;
};

// The pages of a PDF that Qt wrote, one run per drawn text: content streams
// inflated, glyph ids read back through each font's ToUnicode map and placed
// by the text and graphics matrices and the font's widths (Qt names a font
// after its object: /F7 is object 7).
inline QList<PdfPage> pdfPages(const QByteArray& pdf)
{
    using RE = QRegularExpression;
    QMap<int, QString> objects;  // by number: the pages in order
    static const RE object(QStringLiteral(R"((\d+) 0 obj(.*?)endobj)"), RE::DotMatchesEverythingOption);
    for (auto it = object.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        objects.insert(m.captured(1).toInt(), m.captured(2));
    }
    const auto ref = [&](int id, const QString& key) {
        // Finds the key followed by an optional '[' and takes the first "N 0 R" reference, so
        // "/DescendantFonts [12 0 R]" gives 12. A missing key gives -1, whose object body is
        // empty, and later lookups then find nothing.
        const auto m = RE(key + QStringLiteral(R"(\s+\[?\s*(\d+) 0 R)")).match(objects.value(id));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const auto stream = [&](int id) {
        const QString body = objects.value(id);
        // The data begins after the newline that follows the "stream" keyword and ends at the last
        // "endstream".
        const int start = body.indexOf(QLatin1Char('\n'), body.indexOf(QLatin1String("stream"))) + 1;
        const QByteArray bytes = body.mid(start, body.lastIndexOf(QLatin1String("endstream")) - start).toLatin1();
        QByteArray sized(4, '\0');
        // qUncompress expects a four-byte big-endian expected size before the zlib data, and this
        // guesses it from the packed length: 100 bytes gives 100 * 40 + 1024 = 5024.
        qToBigEndian<quint32>(quint32(bytes.size()) * 40 + 1024, sized.data());
        return QString::fromLatin1(body.contains(QLatin1String("/FlateDecode")) ? qUncompress(sized + bytes) : bytes);
    };
    static const RE hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    struct Font {
        QHash<int, QChar> glyphs;
        QHash<int, double> widths;  // thousandths of the size
    };
    const auto fontOf = [&](int id) {
        Font font;  // glyphs from "<first> <last> <char>" or "<first> <last> [<char> ...]"
        for (const QString& line : stream(ref(id, QStringLiteral("/ToUnicode"))).split(QLatin1Char('\n'))) {
            QList<int> c;
            for (auto h = hex.globalMatch(line); h.hasNext();)
                c << h.next().captured(1).toInt(nullptr, 16);
            // Only lines with at least three hex numbers count, so two-number lines such as bfchar
            // or codespacerange entries are skipped. "<0003> <0005> <0041>" maps 3, 4 and 5 to
            // 'A', 'B' and 'C'. The bracketed form takes one listed character per glyph instead.
            for (int g = c.value(0), i = 2; c.size() > 2 && g <= c[1] && i < c.size(); ++g)
                font.glyphs.insert(g, QChar(line.contains(QLatin1Char('[')) ? c[i++] : c[2] + g - c[0]));
        }
        // Widths: "/W [first [w ...] first last w ...]".
        static const RE widthList(QStringLiteral(R"(/W\s*\[(.*)\])"), RE::DotMatchesEverythingOption);
        static const RE part(QStringLiteral(R"((\d+)\s*\[([^\]]*)\]|(\d+)\s+(\d+)\s+([\d.]+))"));
        const QString cid = objects.value(ref(id, QStringLiteral("/DescendantFonts")));
        for (auto p = part.globalMatch(widthList.match(cid).captured(1)); p.hasNext();) {
            const auto m = p.next();
            // A null list capture means the "first last w" form matched: "10 12 250" gives glyphs
            // 10, 11 and 12 a width of 250. Otherwise "3 [500 600]" gives 3 a width of 500 and 4 a
            // width of 600.
            if (m.captured(2).isNull() && !m.captured(3).isEmpty()) {
                for (int g = m.captured(3).toInt(); g <= m.captured(4).toInt(); ++g)
                    font.widths.insert(g, m.captured(5).toDouble());
            } else {
                int g = m.captured(1).toInt();
                for (const QString& w : m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    font.widths.insert(g++, w.toDouble());
            }
        }
        return font;
    };
    QHash<int, Font> fonts;
    QList<PdfPage> pages;
    static const RE box(QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))"));
    static const RE token(QStringLiteral(R"(/F(\d+)|<([0-9A-Fa-f]*)>|([-+]?\d*\.?\d+)|([A-Za-z*'"]+))"));
    for (auto page = objects.cbegin(); page != objects.cend(); ++page) {
        // The trailing newline keeps "/Type /Pages" out. Pages come in object-number order.
        if (!page.value().contains(QLatin1String("/Type /Page\n")))
            continue;
        const auto media = box.match(page.value());
        PdfPage out;
        out.width = media.captured(3).toDouble() - media.captured(1).toDouble();
        out.height = media.captured(4).toDouble() - media.captured(2).toDouble();
        QList<double> operands;
        QList<QTransform> saved;
        QTransform ctm, line, text;  // graphics; text line and text matrices
        const Font* font = nullptr;
        double size = 0;
        PdfRun run;
        QString glyphs;  // the operand of Tj
        // Reads from the last six operands, so an operator with two operands finds them at arg(4)
        // and arg(5). Operands that are missing read as 0.
        const auto arg = [&](int i) { return operands.value(operands.size() - 6 + i); };
        // Tokens are font names, hex strings, numbers or operator words. Only operators clear the
        // operand list, so a font or string stays set until replaced.
        for (auto t = token.globalMatch(stream(ref(page.key(), QStringLiteral("/Contents")))); t.hasNext();) {
            const auto m = t.next();
            if (!m.captured(1).isEmpty()) {
                const int id = m.captured(1).toInt();
                if (!fonts.contains(id))
                    fonts.insert(id, fontOf(id));
                font = &fonts[id];
                continue;
            }
            if (!m.captured(2).isNull()) {
                glyphs = m.captured(2);
                continue;
            }
            if (!m.captured(3).isEmpty()) {
                operands << m.captured(3).toDouble();
                continue;
            }
            const QString op = m.captured(4);
            // Only the graphics matrix is saved and restored.
            if (op == QLatin1String("q"))
                saved << ctm;
            else if (op == QLatin1String("Q") && !saved.isEmpty())
                ctm = saved.takeLast();
            else if (op == QLatin1String("cm"))
                ctm = QTransform(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5)) * ctm;
            else if (op == QLatin1String("BT"))
                line = text = QTransform();
            else if (op == QLatin1String("Tf"))
                size = operands.value(operands.size() - 1);
            else if (op == QLatin1String("Tm"))
                line = text = QTransform(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
            else if (op == QLatin1String("Td"))
                line = text = QTransform::fromTranslate(arg(4), arg(5)) * line;
            else if (op == QLatin1String("Tj") && font) {
                // Each glyph is four hex digits. A trailing group shorter than four is ignored.
                for (int i = 0; i + 4 <= glyphs.size(); i += 4) {
                    const int g = glyphs.mid(i, 4).toInt(nullptr, 16);
                    const QChar c = font->glyphs.value(g);
                    // A width of 500 at size 10 advances 5 points.
                    const double advance = font->widths.value(g) / 1000 * size;
                    const QTransform device = text * ctm;
                    const QPointF start = device.map(QPointF(0, 0));
                    const QPointF end = device.map(QPointF(advance, 0));
                    if (run.text.isEmpty()) {
                        run.left = start.x();
                        // PDF y grows upward, so on an 842-point page y = 800 gives baseline 42.
                        run.baseline = out.height - start.y();
                        // The font size is scaled by the length of the device's vertical axis.
                        run.size = size * std::hypot(device.m21(), device.m22());
                    }
                    run.left = std::min(run.left, start.x());
                    run.right = std::max(run.right, end.x());
                    run.text += c == QLatin1Char('\t') ? QLatin1Char(' ') : c;  // the blank shares the tab's glyph
                    // The advance is applied in text space, so it follows any rotation or scale.
                    text = QTransform::fromTranslate(advance, 0) * text;
                }
            } else if (op == QLatin1String("ET") && !run.text.isEmpty())
                out.runs << std::exchange(run, PdfRun());
            operands.clear();
        }
        pages << out;
    }
    return pages;
}

// The texts drawn in a PDF that Qt wrote, one entry per drawn text, page by page.
inline QStringList pdfTexts(const QByteArray& pdf)
{
    QStringList texts;
    for (const PdfPage& page : pdfPages(pdf))
        for (const PdfRun& run : page.runs)
            texts << run.text;
    return texts;
}
