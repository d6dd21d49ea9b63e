// What dtucfg --help prints: the usage, the verbs and the options from their tables, each
// description wrapped into 80 columns in either language.
#include "cli/CliArgs.h"

#include "cli/CliOptionTable.h"
#include "cli/CliVerbs.h"
#include "cli/TextColumns.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Counted in screen columns, not bytes: a Chinese character takes three bytes in UTF-8 but two
// columns.
constexpr std::size_t kWidth = 80;
// Counted from 0, so a head and its padding together fill 25 columns.
constexpr std::size_t kColumn = 25;  // where descriptions start

bool Wide(char32_t c)
{
    return CharacterColumns(c) == 2;
}

// Punctuation that stays on the line of the character before it, or of the one after it.
bool Closing(char32_t c)
{
    // A line must not begin with one of these, so Pieces joins them to the text before them.
    return std::u32string_view(U"，。；：、）！？”》").find(c) != std::u32string_view::npos;
}
bool Opening(char32_t c)
{
    // A line must not end with one of these, so Pieces joins the next character to them.
    return std::u32string_view(U"（“《").find(c) != std::u32string_view::npos;
}

// The smallest unit that Fill places; a line can break between two pieces but not inside one.
struct Piece {
    std::string text;
    // Screen width of text, summed character by character as the piece grows, since text.size()
    // would count bytes.
    std::size_t columns = 0;
    // Kept apart from the text so that Fill can drop the blank when the piece starts a line.
    bool spaceBefore = false;
};

// Words, and each wide character on its own, with their punctuation attached.
std::vector<Piece> Pieces(std::string_view text)
{
    std::vector<Piece> pieces;
    bool space = false;
    bool glue = false;      // the next character joins the last piece (after an opening mark)
    bool lastWide = false;  // the last character was a wide one
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        const char32_t c = CodePointAt(text, i, len);
        const std::string_view bytes = text.substr(i, len);
        i += len;
        // Several blanks in a row count as one, and a blank at the end leaves no piece behind. A
        // blank also ends the pull of an opening mark.
        if (c == ' ') {
            space = true;
            glue = false;
            continue;
        }
        const bool wide = Wide(c);
        // A character joins the last piece if no blank came between and it follows an opening
        // mark, is a closing one, or continues a narrow word. "（默认 GBK）" becomes "（默", "认" and
        // "GBK）", the last with spaceBefore set. Between a wide and a narrow character a new piece
        // starts, so Chinese text may break there without a blank.
        if (!pieces.empty() && !space && (glue || Closing(c) || (!wide && !lastWide))) {
            pieces.back().text += bytes;
            pieces.back().columns += CharacterColumns(c);
        } else {
            pieces.push_back({std::string(bytes), CharacterColumns(c), space});
        }
        space = false;
        glue = Opening(c);
        lastWide = wide;
    }
    return pieces;
}

// The text from column `indent` on, in lines of at most kWidth columns; the lines after the
// first are indented to the same column.
std::string Fill(std::string_view text, std::size_t indent)
{
    std::string out;
    // The column where the next piece would go. The caller has already written what stands before
    // indent, so the first line gets no blanks here.
    std::size_t at = indent;
    // Turns false for good after the first piece, because a wrapped line gets its piece in the
    // same round.
    bool lineEmpty = true;
    for (const Piece& p : Pieces(text)) {
        const std::size_t gap = p.spaceBefore && !lineEmpty ? 1 : 0;
        // Exactly 80 columns still fit: at 74 with a blank, a piece of 5 ends at 80 and stays, one
        // of 6 would end at 81 and wraps. A piece wider than the whole line is not split; it runs
        // past the width on a line of its own.
        if (!lineEmpty && at + gap + p.columns > kWidth) {
            out += "\n" + std::string(indent, ' ');
            // The blank before the piece is dropped, since the line break takes its place.
            at = indent;
        } else if (gap) {
            out += ' ';
            ++at;
        }
        out += p.text;
        at += p.columns;
        lineEmpty = false;
    }
    // Adds the line end even for an empty text, so callers need not add one.
    return out + "\n";
}

// A head ("  -p, --port=PORT") with its description from kColumn on; a head too long for that
// has the description start on the next line.
std::string Row(const std::string& head, std::string_view text, std::size_t column = kColumn)
{
    // At least one blank must separate head and description. "  -p, --port=PORT" has 17 characters
    // and gets 8 blanks; a head of 24 gets one, and a head of 25 sends the description to the next
    // line. size() counts bytes, so the heads must be plain ASCII to line up.
    const std::string gap =
        head.size() + 1 > column ? "\n" + std::string(column, ' ') : std::string(column - head.size(), ' ');
    return head + gap + Fill(text, column);
}

std::string Paragraph(std::string_view text)
{
    // Fill indents the later lines only, so the first line's two blanks are put in front here.
    return "  " + Fill(text, 2);
}

}  // namespace

std::string CliHelpText()
{
    constexpr CliText kUsage{"usage: dtucfg [OPTION]... COMMAND [ARGUMENT]...",
                             "用法：dtucfg [选项]... 命令 [参数]..."};
    constexpr CliText kAbout{"Reads and changes the configuration of a 6350-series cellular DTU over a serial port, "
                             "as the window program dtu-config does.",
                             "通过串口读取和修改 6350 系列蜂窝 DTU 的配置，与窗口程序 dtu-config 相同。"};
    constexpr CliText kCommands{"commands:", "命令："};
    constexpr CliText kOptions{"options:", "选项："};
    constexpr CliText kLogin{"login:", "登录："};
    constexpr CliText kLoginText{
        "auto, as the window's Open, sends \"+++\" at once, which a running device answers; \"s\" only when "
        "the device shows its start-up prompt, so a running device never gets a stray key as data; and, when "
        "neither answered, the harmless query \"At+VER\", which a device still in its setting mode answers. The "
        "log (--verbose) says which way got in. prompt sends \"s\" every 100 ms until the device answers (power it "
        "on meanwhile), escape sends \"+++\" only; both wait up to --timeout. At the end \"at+quit\" takes the "
        "device back to its work, unless --stay is given.",
        "auto 与窗口的“打开”相同：立即发送“+++”，运行中的设备会应答；只有设备显示开机提示时才发送“s”，"
        "因此运行中的设备不会把多余的按键当作数据；两者都无应答时，发送无害的查询“At+VER”，仍在设置模式的设备会应答。"
        "日志（--verbose）说明以哪种方式登录。prompt 每 100 毫秒发送一次“s”直到设备应答（其间给设备上电），"
        "escape 只发送“+++”；两者最多等待 --timeout。结束时发送“at+quit”让设备回到工作状态，除非给了 --stay。"};
    constexpr CliText kStatus{"exit status:", "退出状态："};
    constexpr CliText kStatus0{"done", "完成"};
    constexpr CliText kStatus1{"the device refused, failed or did not answer in time; diff: the two differ; "
                               "standard output could not be written",
                               "设备拒绝、失败或未及时应答；diff：两者不同；标准输出无法写入"};
    constexpr CliText kStatus2{
        "bad usage, a file that cannot be read or written, or a setting not written "
        "(unknown, not offered for the device and its modes, or a value the rules refuse)",
        "用法错误，文件无法读写，或有设置未写入（未知、对该设备及其模式不提供、或规则拒绝该值）"};
    constexpr CliText kStatus3{"the port could not be opened, or the device never entered its setting mode",
                               "无法打开串口，或设备始终未进入设置模式"};
    constexpr CliText kStatus130{"ended by SIGHUP, SIGINT or SIGTERM (128 + the signal), after the logout",
                                 "被 SIGHUP、SIGINT 或 SIGTERM 结束（128 + 信号），已先退出设置模式"};

    // The text is built anew on each call, so it follows the language set at that moment.
    // ParseCliArgs sets the language before it asks for the help.
    std::string text = Say(kUsage) + "\n" + Fill(Say(kAbout), 0) + "\n" + Say(kCommands) + "\n";
    for (const CliVerb& verb : CliVerbs()) {
        if (verb.hidden) continue;
        const std::string head =
            std::string("  ") + verb.name + (verb.argument ? std::string(" ") + verb.argument : "");
        text += Row(head, Say(verb.help));
    }
    text += "\n" + Say(kOptions) + "\n";
    for (const CliOptionRow& option : CliOptionRows()) {
        // The English text decides for both languages: a row with an empty one, such as
        // unit-events, is left out but still accepted on the command line.
        if (!*option.help.en) continue;
        // Six blanks are as wide as "  -p, ", so long names line up whether or not the row has a
        // letter.
        std::string head = option.letter ? std::string("  -") + option.letter + ", " : std::string("      ");
        head += std::string("--") + option.name + (option.value ? std::string("=") + option.value : "");
        text += Row(head, Say(option.help));
    }
    text += "\n" + Say(kLogin) + "\n" + Paragraph(Say(kLoginText));
    text += "\n" + Say(kStatus) + "\n";
    // In the last row N is the signal's number: SIGINT is 2 and gives 130.
    const std::pair<const char*, const CliText*> statuses[] = {
        {"0", &kStatus0}, {"1", &kStatus1}, {"2", &kStatus2}, {"3", &kStatus3}, {"128+N", &kStatus130}};
    for (const auto& [code, words] : statuses) {
        const std::string head = std::string("  ") + code;
        // Column 8 suits these short heads: "  128+N" has 7 characters, which leaves the one blank
        // Row needs.
        text += Row(head, Say(*words), 8);
    }
    return text;
}
