/*
 * Builds a diagnostic report as an RTF document in memory. Build creates a Writer, lets header
 * write fonts, styles and page setup, then adds table rows section by section from ReportData and
 * returns the bytes. A section is a title row followed by two-column groups or a one-column block.
 * A begin call leaves a text run open that the matching end call closes, so the two must stay
 * paired. The last block is closed by endDocument instead, which also closes the document's outer
 * brace.
 */
#include "model/report_rtf.h"

#include "model/gestgen.h"

#include <QStringList>

namespace Report {

QString Escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These three are RTF syntax: a bare brace in a label would shift the group nesting of
        // everything after it.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            // A line end inside a value becomes a blank, so it neither breaks the report line nor
            // joins two words.
            out += u' ';
        } else if (u > 0x7F) {
            // A signed 16-bit number, as RTF readers expect; "?" stands in for readers
            // without Unicode (one character, as \uc1 announces).
            out += QStringLiteral("\\u%1?").arg(int(int16_t(u)));
        } else {
            out += c;
        }
    }
    return out;
}

QString AlignRight(const QString& text, int width) {
    return text.size() >= width ? text : text.rightJustified(width, u' ');
}

namespace {

// Line starts for Writer::line and Writer::plain. The first blank after \par only ends the control
// word and is not shown, so P5 indents by four blanks, P4 by three and P1 by one. PP4 puts an
// empty line in front.
const QString P5 = QStringLiteral("\\par     ");
const QString P4 = QStringLiteral("\\par    ");
const QString P1 = QStringLiteral("\\par  ");
const QString PP4 = QStringLiteral("\\par\\par    ");
const QString Function = QStringLiteral("\\par      Function : ");

// Leaves its brace open; italicOpen, a cell end or a language switch closes it. Both %1 places
// take the same language, and the trailing blank ends the last control word so that the text after
// it is not read as part of it.
QString runOpen(int lang) {
    return QStringLiteral("{\\f2\\fs22\\lang%1\\langfe1040\\langnp%1 ").arg(lang);
}
// The leading brace closes the plain run, so this may only follow an open one.
QString italicOpen(int lang) {
    return QStringLiteral("}{\\i\\f2\\fs22\\lang%1\\langfe1040\\langnp%1 ").arg(lang);
}
// Ends the italics and reopens a plain run at once, so a line finishes at the brace depth it
// started with and the next one can follow directly.
QString italicClose(int lang) {
    return QStringLiteral("}") + runOpen(lang);
}

QString dp2(const QString& t) {
    return GestGen::FormattaNumero(t, QStringLiteral("0.00"));
}
QString dp1(const QString& t) {
    return GestGen::FormattaNumero(t, QStringLiteral("0.0"));
}
QString num(const QString& t) {
    return GestGen::FormattaNumero(t, QString());
}
QString on(bool ticked) {
    return ticked ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
}

// \pard\plain drops the formatting left by the previous cell, and \intbl has to be set again after
// it or the paragraph would fall out of the table.
const QString kCellParagraph =
    QStringLiteral("\\pard\\plain \\nowidctlpar\\widctlpar\\intbl\\adjustright \\fs24\\lang1040\\cgrid ");

// Both numbers are in twips: the cell's own width and the position of its right edge. Rows start
// at -70, so an edge of 9708 goes with a width of 9778. In a group row the left cell is 3240 + 70
// = 3310 wide and the right one 9708 - 3240 = 6468. Change the two together.
struct Cell {
    int preferred;
    int edge;
};

// Collects the document and remembers what the open row needs: its definition, its language and
// whether a title came just before. Nothing checks the order of calls; a line written outside a
// begin and end pair would unbalance the braces.
class Writer {
public:
    // One piece of the document, ended by CR LF.
    void piece(const QString& text) { m_out += text.toLatin1() + "\r\n"; }
    QByteArray bytes() const { return m_out; }

    // ---- Rows --------------------------------------------------------------------
    static QString rowDefinition(int height, std::initializer_list<Cell> cells) {
        const QString border = QStringLiteral("\\brdrs\\brdrw10 ");
        QString d = QStringLiteral("\\trowd \\trgaph70\\trrh%1\\trleft-70").arg(height);
        // h and v are the lines between cells and rows, which only the row level has; each cell
        // repeats the four outer sides below.
        for (const char* side : {"t", "l", "b", "r", "h", "v"})
            d += QStringLiteral("\\trbrdr") + QLatin1String(side) + border;
        d += QStringLiteral("\\trautofit1\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3 ");
        for (const Cell& c : cells) {
            d += QStringLiteral("\\clvertalt");
            for (const char* side : {"t", "l", "b", "r"})
                d += QStringLiteral("\\clbrdr") + QLatin1String(side) + border;
            d += QStringLiteral("\\cltxlrtb\\clftsWidth3\\clwWidth%1 \\cellx%2").arg(c.preferred).arg(c.edge);
        }
        return d;
    }
    static QString titleDefinition() { return rowDefinition(338, {{9778, 9708}}); }
    static QString groupDefinition() { return rowDefinition(709, {{3310, 3240}, {6468, 9708}}); }
    static QString blockDefinition() { return rowDefinition(701, {{9778, 9708}}); }

    // The row's definition is written again just before \row, in the group that \row closes. It
    // must be the definition the cells were written for, which is why beginGroup and beginBlock
    // store theirs.
    void rowEnd(const QString& definition) {
        piece(kCellParagraph + QStringLiteral("{") + definition);
        piece(QStringLiteral("\\row }"));
    }

    // A section title near the middle of the page; the first two as heading 3, the
    // others as heading 4.
    void titleRow(const QString& title) {
        // The level hangs on the exact title text, so a reworded title drops to heading 4 unless
        // it is changed here too.
        const bool level3 = title == QStringLiteral("REPORT") || title == QStringLiteral("SYSTEM INFO");
        // Centres on 66 columns: "REPORT" has 6 characters and gets 30 blanks, "CALIBRATION DATA"
        // has 16 and gets 25. A title beyond 66 gets none. The title itself is written unescaped,
        // so it must hold no braces or backslashes.
        const QString blanks(qMax(0, (66 - int(title.size())) / 2), u' ');
        piece(titleDefinition());
        if (level3)
            piece(QStringLiteral(
                      "\\pard\\plain \\s3\\keepn\\nowidctlpar\\widctlpar\\intbl\\outlinelevel2\\adjustright "
                      "\\b\\f2\\lang2057\\cgrid {") +
                  blanks + title + QStringLiteral("\\cell }"));
        else
            piece(QStringLiteral(
                      "\\pard\\plain \\s4\\keepn\\nowidctlpar\\widctlpar\\intbl\\outlinelevel3\\adjustright "
                      "\\b\\f2\\fs28\\lang1031\\cgrid {\\fs24 ") +
                  blanks + title + QStringLiteral("\\cell }"));
        rowEnd(titleDefinition());
        // Tells the next group or block that the row layout in force is still the title's.
        m_afterTitle = true;
    }

    // ---- Cell contents --------------------------------------------------------------
    void beginGroup(const QString& name, int lang) {
        // A row definition stays in force until the next \trowd. After a title the single-cell
        // layout has to be replaced; a group that follows another group inherits the two-cell
        // layout and needs nothing here.
        if (m_afterTitle) piece(groupDefinition());
        m_definition = groupDefinition();
        const QString run = runOpen(lang);
        // The left cell is finished in this one piece: an empty line, then the name. The name is
        // not escaped, so pass plain text without RTF characters.
        piece(kCellParagraph + run +
              QStringLiteral("\\par }{\\b\\f2\\lang%1\\langfe1040\\langnp%1    }").arg(lang) +
              QStringLiteral("{\\f2\\lang%1\\langfe1040\\langnp%1 ").arg(lang) + name +
              QStringLiteral("\\cell }"));
        // Opens the right cell and leaves its run open for the lines that follow.
        piece(kCellParagraph + run);
        m_lang = lang;
    }
    void endGroup() {
        // The brace closes the run left open by beginGroup or by the last line.
        piece(QStringLiteral("\\cell }"));
        rowEnd(m_definition);
        m_afterTitle = false;
    }
    void beginBlock(int lang) {
        // Same rule as in beginGroup, with the one-cell layout.
        if (m_afterTitle) piece(blockDefinition());
        m_definition = blockDefinition();
        piece(kCellParagraph + runOpen(lang));
        m_lang = lang;
    }
    void endBlock() {
        // The first brace closes the open run; the cell end then stands in a group of its own.
        piece(QStringLiteral("\\par}{\\lang2057\\langfe1040\\langnp2057 \\tab \\tab \\tab }{\\cell }"));
        rowEnd(m_definition);
        m_afterTitle = false;
    }
    // The last block ends the cell, the row and the document.
    void endDocument() {
        // Used in place of endBlock, not after it. The first brace closes the open run, and the
        // very last one closes the group that header opened with {\rtf1, so nothing may be written
        // afterwards.
        piece(QStringLiteral(
            "\\par }{\\tab \\tab \\tab }{\\ul \\cell }\\pard \\nowidctlpar\\widctlpar\\intbl\\adjustright "
            "{\\ul \\row }\\pard \\nowidctlpar\\widctlpar\\adjustright {\\par }}"));
    }

    // prefix (markup), text (escaped), then the value in italics (escaped).
    void line(const QString& prefix, const QString& text, const QString& value) {
        // The prefix goes in as markup and must end with a blank when text follows, or the text
        // would run into the control word. Every brace opened here is closed again except the
        // plain run's, which stays open for the next line.
        piece(prefix + Escape(text) + italicOpen(m_lang) + Escape(value) + italicClose(m_lang));
    }
    // A line without a value.
    void plain(const QString& prefix, const QString& text = QString()) { piece(prefix + Escape(text)); }
    // The plain run switched to another language for one text.
    void plainInLanguage(const QString& prefix, const QString& text, int lang) {
        // Returns to m_lang afterwards, so the lines that follow keep the group's language.
        piece(prefix + QStringLiteral("}") + runOpen(lang) + Escape(text) + QStringLiteral("}") +
              runOpen(m_lang));
    }

private:
    QByteArray m_out;
    // Set by beginGroup and beginBlock, read when the row ends.
    QString m_definition;
    bool m_afterTitle = false;
    // Language of the open group or block; italicOpen and italicClose need it to reopen runs
    // alike.
    int m_lang = 2057;
};

// Writes everything ahead of the first table row. The outer brace of {\rtf1 stays open until
// endDocument. The tables come first because the body refers to them by number, such as \f2 for
// Courier New and \s3 for a title.
void header(Writer& w) {
    w.piece(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang1040\\deflangfe1040"));
    w.piece(QStringLiteral(
        "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
        "{\\f2\\fmodern\\fcharset0\\fprq1{\\*\\panose 02070309020205020404}Courier New;}"));
    w.piece(QStringLiteral("{\\f3\\froman\\fcharset2\\fprq2{\\*\\panose 05050102010706020507}Symbol;}"
                           "{\\f27\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604030504040204}Tahoma;}"));
    struct Variant {
        int offset;
        int charset;
        const char* suffix;
    };
    // The offset is added to the family's base number: Greek (3) on Times New Roman (34) gives
    // \f37, named "Times New Roman Greek". Offset 2 is not used.
    const Variant variants[] = {{0, 238, " CE"},    {1, 204, " Cyr"},      {3, 161, " Greek"},
                                {4, 162, " Tur"},   {5, 177, " (Hebrew)"}, {6, 178, " (Arabic)"},
                                {7, 186, " Baltic"}};
    struct Family {
        int base;
        const char* kind;
        int pitch;
        const char* name;
    };
    const Family families[] = {{34, "froman", 2, "Times New Roman"},
                               {50, "fmodern", 1, "Courier New"},
                               {250, "fswiss", 2, "Tahoma"}};
    for (const Family& f : families) {
        QString fonts;
        for (const Variant& v : variants)
            fonts += QStringLiteral("{\\f%1\\%2\\fcharset%3\\fprq%4 %5%6;}")
                         .arg(f.base + v.offset)
                         .arg(QLatin1String(f.kind))
                         .arg(v.charset)
                         .arg(f.pitch)
                         .arg(QLatin1String(f.name), QLatin1String(v.suffix));
        // The family with base 250 also closes the font table, so it has to stay last in the list.
        w.piece(fonts + (f.base == 250 ? QStringLiteral("}") : QString()));
    }
    // The lone semicolon is entry 0, the reader's default colour, so black is number 1 and the
    // last entry number 16.
    QString colours = QStringLiteral("{\\colortbl;");
    const int rgb[][3] = {{0, 0, 0},     {0, 0, 255},   {0, 255, 255},   {0, 255, 0},
                          {255, 0, 255}, {255, 0, 0},   {255, 255, 0},   {255, 255, 255},
                          {0, 0, 128},   {0, 128, 128}, {0, 128, 0},     {128, 0, 128},
                          {128, 0, 0},   {128, 128, 0}, {128, 128, 128}, {192, 192, 192}};
    for (const auto& c : rgb)
        colours += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c[0]).arg(c[1]).arg(c[2]);
    w.piece(colours + QStringLiteral("}"));
    // Opens the style sheet, which stays open over the next pieces; the second brace after style
    // 15 closes it.
    w.piece(QStringLiteral(
        "{\\stylesheet{\\nowidctlpar\\widctlpar\\adjustright \\fs24\\lang1040\\cgrid \\snext0 Normal;}"));
    w.piece(QStringLiteral(
        "{\\s1\\keepn\\nowidctlpar\\widctlpar\\outlinelevel0\\adjustright \\b\\fs32\\lang1040\\cgrid "
        "\\sbasedon0 \\snext0 heading 1;}"));
    w.piece(QStringLiteral(
        "{\\s2\\keepn\\nowidctlpar\\widctlpar\\outlinelevel1\\adjustright \\b\\f2\\fs22\\lang1040\\cgrid "
        "\\sbasedon0 \\snext0 heading 2;}"));
    // titleRow uses styles 3 and 4 and repeats their formatting in the paragraph, since the style
    // number alone does not format the text. Change both places together.
    w.piece(QStringLiteral(
        "{\\s3\\keepn\\nowidctlpar\\widctlpar\\outlinelevel2\\adjustright \\b\\f2\\lang2057\\cgrid "
        "\\sbasedon0 \\snext0 heading 3;}"));
    w.piece(QStringLiteral(
        "{\\s4\\keepn\\nowidctlpar\\widctlpar\\outlinelevel3\\adjustright \\b\\f2\\fs28\\lang1031\\cgrid "
        "\\sbasedon0 \\snext0 heading 4;}"));
    w.piece(QStringLiteral("{\\*\\cs10 \\additive Default Paragraph Font;}"));
    w.piece(QStringLiteral(
        "{\\s15\\nowidctlpar\\widctlpar\\tqc\\tx4819\\tqr\\tx9638\\adjustright \\f27\\fs22\\lang1040\\cgrid "
        "\\sbasedon0 \\snext15 header;}}"));
    // Fixed values: they do not describe the report written.
    w.piece(
        QStringLiteral("{\\info{\\title Diagnostic Report}{\\author Administrator}{\\operator }"
                       "{\\creatim\\yr2005\\mo6\\dy9\\hr11\\min2}{\\revtim\\yr2005\\mo6\\dy9\\hr11\\min2}"
                       "{\\version2}{\\edmins1}{\\nofpages3}{\\nofwords322}{\\nofchars1838}{\\*\\company }"
                       "{\\nofcharsws0}{\\vern8203}}"));
    // An A4 page in twips: 11906 less two margins of 1134 leaves 9638 of text width. The table
    // runs from -70 to 9708, so it stands out by 70, its cell padding, on either side.
    w.piece(QStringLiteral(
        "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1417\\margb1134 \\deftab708\\widowctrl"
        "\\ftnbj\\aenddoc\\hyphhotz283\\formshade\\viewkind1\\viewscale100\\pgbrdrhead\\pgbrdrfoot "
        "\\fet0\\sectd \\linex0\\headery708\\footery708\\colsx708\\endnhere\\sectdefaultcl "));
    const char* numbering[9] = {"\\pnucrm",  "\\pnucltr", "\\pndec",   "\\pnlcltr", "\\pndec",
                                "\\pnlcltr", "\\pnlcrm",  "\\pnlcltr", "\\pnlcrm"};
    QString levels;
    // Levels 1 to 3 are numbered like "I.", with a full stop after; from level 4 on the number
    // stands in brackets, like "(a)".
    for (int i = 0; i < 9; ++i) {
        const bool wrapped = i >= 3;
        levels += QStringLiteral("{\\*\\pnseclvl%1%2\\pnstart1\\pnindent720\\pnhang{\\pntxta %3}%4}")
                      .arg(i + 1)
                      .arg(QLatin1String(numbering[i]))
                      .arg(wrapped ? QStringLiteral(")") : QStringLiteral("."))
                      .arg(wrapped ? QStringLiteral("{\\pntxtb (}") : QString());
        // Splits the nine levels into two pieces, five and then four; the rest is written after
        // the loop.
        if (i == 4) {
            w.piece(levels);
            levels.clear();
        }
    }
    w.piece(levels);
}

// Writes the seven groups under the SYSTEM SETUP title. A label and its box share one index, but
// the list or tick box printed as "Function" below them may have another.
void systemSetup(Writer& w, const ReportData& d) {
    const auto& L = d.label;
    const auto& B = d.box;
    w.beginGroup(QStringLiteral("TRAVEL CONTROL"), 2057);
    w.line(P5, L[78] + QStringLiteral(" : "), dp2(B[78]));
    // List 80 belongs to box 78, and list 79 to box 77 below.
    w.line(Function, QString(), d.list[80]);
    w.line(P5, L[77] + QStringLiteral(" : "), dp2(B[77]));
    w.line(Function, QString(), d.list[79]);
    // A bare \par gives an empty line, because the next line starts with a \par of its own. The CR
    // LF added by piece ends the control word.
    w.plain(QStringLiteral("\\par"));
    w.line(P5, L[41] + QStringLiteral(" : "), dp1(B[41]));
    w.line(P5, L[40] + QStringLiteral(" : "), dp1(B[40]));
    w.endGroup();

    w.beginGroup(QStringLiteral("TUNING"), 2057);
    w.line(P5, L[0] + QStringLiteral(" : "), dp2(B[0]));
    w.line(P5, L[1] + QStringLiteral(" : "), dp2(B[1]));
    w.plain(QStringLiteral("\\par"));
    w.line(P5, L[2] + QStringLiteral(" : "), dp2(B[2]));
    w.line(Function, QString(), on(d.ticked[2]));
    w.line(P5, L[3] + QStringLiteral(" : "), dp2(B[3]));
    w.line(Function, QString(), on(d.ticked[3]));
    w.plain(QStringLiteral("\\par"));
    w.line(P5, L[4] + QStringLiteral(" : "), dp2(B[4]));
    w.line(P5, L[5] + QStringLiteral(" : "), dp2(B[5]));
    w.plain(QStringLiteral("\\par"));
    w.line(P5, L[6] + QStringLiteral(" : "), dp2(B[6]));
    w.plain(QStringLiteral("\\par"));
    // Boxes 32 and 31 take their state from ticks 24 and 23, and box 44 further down from tick 45,
    // whereas boxes 2 and 3 use their own numbers.
    w.line(P5, L[32] + QStringLiteral(" : "), num(B[32]));
    w.line(Function, QString(), on(d.ticked[24]));
    w.line(P5, L[31] + QStringLiteral(" : "), num(B[31]));
    w.line(Function, QString(), on(d.ticked[23]));
    w.plain(QStringLiteral("\\par"));
    w.line(P5, L[42] + QStringLiteral(" : "), num(B[42]));
    w.line(P5, L[46] + QStringLiteral(" : "), num(B[46]));
    w.plain(QStringLiteral("\\par"));
    w.line(P5, L[43] + QStringLiteral(" : "), dp2(B[43]));
    w.line(P5, L[44] + QStringLiteral(" : "), dp1(B[44]));
    w.line(Function, QString(), on(d.ticked[45]));
    w.endGroup();

    w.beginGroup(QStringLiteral("INPUT CHAR."), 2057);
    w.line(P5, L[26] + QStringLiteral(" : "), d.list[26]);
    // Passed as prefix, so it is written as markup and not escaped.
    w.plain(QStringLiteral("\\par\\par      User Curve"));
    w.plainInLanguage(QStringLiteral("\\par           "), QStringLiteral("      Signal       Req.Pos."),
                      1036);
    // Points are numbered from 1 while the arrays start at 0. The number is padded to two places
    // so that " 9" and "10" keep the columns in line.
    for (int i = 1; i <= 16; ++i) {
        const QString point =
            QString::number(i).rightJustified(2, u' ') + QStringLiteral(" -     ") +
            GestGen::FormattaNumeroLargo(QString::number(double(d.signal[size_t(i - 1)]), 'f', 6),
                                         QStringLiteral("0.00"), 10) +
            QStringLiteral(" %  ") +
            GestGen::FormattaNumeroLargo(QString::number(double(d.userCurve[size_t(i - 1)]), 'f', 6),
                                         QStringLiteral("0.00"), 10) +
            QStringLiteral(" %");
        w.line(P4, QString(), point);
    }
    w.endGroup();

    w.beginGroup(QStringLiteral("INPUTS"), 2057);
    w.line(P5, L[33] + QStringLiteral(" : "), num(B[33]));
    w.line(P5, L[34] + QStringLiteral(" : "), num(B[34]));
    w.line(P5, L[25] + QStringLiteral(" : "), on(d.ticked[25]));
    w.endGroup();

    w.beginGroup(QStringLiteral("ANALOG OUTPUTS"), 2057);
    w.line(P1, L[67] + QStringLiteral(" : "), d.list[67]);
    w.endGroup();

    w.beginGroup(QStringLiteral("DIGITAL OUTPUTS"), 2057);
    // The output captions go in as text, not as prefix, so that they are escaped.
    w.plain(QStringLiteral("\\par                            "),
            d.out1Header + QStringLiteral("     ") + d.out2Header);
    // "On " carries a blank to be as wide as "Off"; without it the second output's column would
    // shift from row to row.
    const auto onOff = [](bool t) { return t ? QStringLiteral("On ") : QStringLiteral("Off"); };
    // The sixth event is listed only when the firmware minor is at least 3.
    const int events = d.firmwareMinorAtLeast3 ? 6 : 5;
    for (int i = 0; i < events; ++i) {
        const QString caption = d.eventCaption[size_t(i)].trimmed();
        // Captions are trimmed, then filled to 26 columns: one of 20 characters gets 6 blanks. A
        // longer one gets none and pushes its states to the right. The second output's state
        // starts 26 + 3 + 7 = 36 columns in.
        QString text = caption + QString(qMax(0, 26 - int(caption.size())), u' ') + onOff(d.out1[size_t(i)]);
        // The sixth event has a state for output 1 only, so out2 is read for indexes 0 to 4.
        if (i < 5) text += QString(7, u' ') + onOff(d.out2[size_t(i)]);
        w.line(P1, QString(), text);
    }
    w.plain(QStringLiteral("\\par"));
    for (int i = 0; i < 3; ++i) {
        const QString caption = d.levelCaption[size_t(i)].trimmed();
        w.line(P1, QString(),
               caption + QString(qMax(0, 22 - int(caption.size())), u' ') + QStringLiteral(" : ") +
                   num(d.levelText[size_t(i)]));
    }
    w.endGroup();

    w.beginGroup(QStringLiteral("DIGITAL INPUTS"), 2057);
    w.line(P5, L[70] + QStringLiteral(" : "), d.list[70]);
    w.line(P5, L[71] + QStringLiteral(" : "), d.list[71]);
    w.plain(QStringLiteral("\\par"));
    w.endGroup();
}

} // namespace

// Writes the sections in the order they appear in the report. Each path through it ends with
// exactly one endDocument, and the bytes are a complete document only after that call.
QByteArray Build(const ReportData& d) {
    Writer w;
    header(w);
    const auto& L = d.label;
    const auto& B = d.box;

    w.titleRow(QStringLiteral("REPORT"));
    w.beginGroup(QStringLiteral("INFO"), 1031);
    // A fixed pattern with a 24-hour clock: 5 March at seven past two in the afternoon starts
    // "05/03/" and ends "14:07".
    w.line(P5, QStringLiteral(" TIME : "), d.time.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    w.endGroup();

    w.titleRow(QStringLiteral("SYSTEM INFO"));
    w.beginGroup(QStringLiteral("SOFTWARE VERSION"), 1031);
    w.line(P5, d.qvVersionLabel + QStringLiteral("    : "), d.qvVersion);
    w.line(P5, d.qvlibVersionLabel + QStringLiteral(" : "), d.qvlibVersion);
    w.line(P5, d.firmwareLabel + QStringLiteral("    : "), d.firmware);
    w.line(P5, d.minToolLabel + QStringLiteral(" : "), d.minTool);
    w.endGroup();

    w.titleRow(QStringLiteral("SYSTEM SETUP"));
    // All its groups stand under this one title, so only the first of them writes a row definition
    // at its start.
    systemSetup(w, d);

    w.titleRow(QStringLiteral("CONFIGURATION"));
    w.beginBlock(2057);
    w.line(QStringLiteral("\\par "), QStringLiteral("    ") + d.failPositionLabel + QStringLiteral(" "),
           d.failPositionList);
    w.line(QStringLiteral("\\par\\par     Serial Number : "), QString(), d.serialNumber);
    w.endBlock();

    w.titleRow(QStringLiteral("HART"));
    w.beginBlock(2057);
    w.line(QStringLiteral("\\par "), QStringLiteral("   ") + d.hartRevisionLabel + QStringLiteral("   : "),
           dp1(d.hartRevision));
    w.line(P4, d.deviceRevisionLabel + QStringLiteral(" : "), num(d.deviceRevision));
    w.line(QStringLiteral("\\par     Device ID       : "), QString(), B[49]);
    w.line(PP4, d.pollingAddressLabel + QStringLiteral("    : "), num(d.pollingAddress));
    w.line(QStringLiteral("\\par     Long Frame Address : "), QString(), d.longAddress.trimmed());
    // Tag and date are trimmed before they are padded to 32, as trailing blanks would keep them
    // off the right edge. The descriptor keeps its own blanks, and the message is neither trimmed
    // nor padded.
    w.line(QStringLiteral("\\par\\par     Tag        : "), QString(), AlignRight(d.tag.trimmed(), 32));
    w.line(QStringLiteral("\\par     Date       : "), QString(), AlignRight(d.date.trimmed(), 32));
    w.line(QStringLiteral("\\par     Descriptor : "), QString(), AlignRight(d.descriptor, 32));
    w.line(QStringLiteral("\\par     Message    : "), QString(), d.message);
    w.endBlock();

    w.titleRow(QStringLiteral("CALIBRATION DATA"));
    w.beginBlock(2057);
    // Boxes 7, 8, 35, 75 and 76 are printed exactly as they stand, while 9 to 17 below are brought
    // to two decimals.
    w.line(P4, L[7] + QStringLiteral(" : "), B[7]);
    w.line(P4, L[8] + QStringLiteral(" : "), B[8]);
    w.line(PP4, L[35] + QStringLiteral(" : "), B[35]);
    w.plain(QStringLiteral("\\par"));
    // Filling both labels to 28 columns puts the two colons under each other.
    w.line(P4, L[75].leftJustified(28, u' ') + QStringLiteral(" : "), B[75]);
    w.line(P4, L[76].leftJustified(28, u' ') + QStringLiteral(" : "), B[76]);
    w.plain(QStringLiteral("\\par"));
    for (int i = 9; i <= 17; ++i)
        w.line(P4, L[i] + QStringLiteral(" : "), dp2(B[i]));
    w.line(QStringLiteral("\\par\\par     Actuator size : "), QString(),
           QString::number(d.actuatorSizeCode) + QStringLiteral(" - ") + d.actuatorSizeText);
    w.line(QStringLiteral("\\par     Actuator type : "), QString(), d.actuatorTypeText);
    w.line(QStringLiteral("\\par     "), d.boosterLabel + QStringLiteral(" "), d.boosterText);
    w.line(PP4, d.supplyPressureLabel + QStringLiteral(" (bar) : "), dp2(d.supplyPressure));
    // With a firmware minor below 2 the report ends here, without the ADVANCED section. The block
    // is still open at this point, as endDocument expects.
    if (!d.firmwareMinorAtLeast2) {
        w.endDocument();
        return w.bytes();
    }
    // Only the longer report closes this block as an ordinary row, since another title follows.
    w.endBlock();

    w.titleRow(QStringLiteral("ADVANCED"));
    w.beginBlock(2057);
    for (int i = 86; i <= 89; ++i)
        w.line(P5, L[i] + QStringLiteral(" : "), B[i]);
    w.plain(QStringLiteral("\\par\\par "), QStringLiteral("SYSTEM STATUS : "));
    // The status becomes one line, "A" CR LF "B" giving "A; B". The pair must be replaced before
    // the single characters, or it would give "A; ; B". All of it must happen before line escapes
    // the text, which would turn the line ends into blanks.
    QString status = d.statusText;
    status.replace(QStringLiteral("\r\n"), QStringLiteral("; "));
    status.replace(QLatin1Char('\n'), QStringLiteral("; "));
    status.replace(QLatin1Char('\r'), QStringLiteral("; "));
    w.line(QStringLiteral("\\par"), QString(), status);
    // Has to come before endDocument, while the block's run is still open.
    if (d.firmwareMinorAtLeast3)
        w.line(QStringLiteral("\\par     SPOOL OSCILLATION DETECTION : "), QString(), on(d.ticked[91]));
    w.endDocument();
    return w.bytes();
}

} // namespace Report
