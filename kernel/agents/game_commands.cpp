/*
 * Turns a chat line that begins with "#" into an action. Parse looks up the first word in a static
 * table and gives the row's handler the stream just past that word, so the handler reads its own
 * arguments; a word not in the table sends the whole line to the server. The row goes along with
 * the call, which lets a handler show its own usage when the arguments are missing. PostListing
 * prints the same rows, so a new row is both callable and listed.
 */
#include "kernel/agents/game_commands.h"

#include <cctype>
#include <sstream>

#include "chat/chat_lines.h"
#include "foundation/file_message.h"
#include "foundation/logstream.h"

namespace {

void ShowPair(IParseGameCommands& sink, const std::pair<std::string, std::string>& pair) {
    sink.ShowBillboardLine(pair.first, pair.second);
}

// Skips blanks; false when the line has nothing more.
bool SkipToArguments(std::istream& in) {
    while (std::isspace(in.peek())) in.get();
    // The end of the line is no blank, so the loop stops there too; otherwise the first non-blank
    // is left unread for the handler.
    return in.peek() != std::char_traits<char>::eof();
}

} // namespace

std::pair<std::string, std::string> SGameCommand::ListingPair() const {
    return {word + " " + usage + "\t", description};
}

const std::map<std::string, SGameCommand>& CParseGameCommands::CommandTable() {
    static const std::map<std::string, SGameCommand> table = [] {
        std::map<std::string, SGameCommand> t;
        const SGameCommand rows[] = {
            {"#add", "[+<n>] <pre>[#<i>]",
             "If <pre> matches the beginning of exactly 1 card name (case-sensitive), inserts 1 "
             "of that card on top of your deck, or <n> copies if `+<n>` is specified. Otherwise, "
             "prints all card names in the match set, with #<i> labels. Specify <pre>#<i> to "
             "disambiguate.",
             &CParseGameCommands::DoAdd},
            {"#jmd", "[SML] [OYT] <file>",
             "Displays message box, size Small | Medium | Large, buttons Ok | Yes,No | Trainer, "
             "reading text from <file> (relative to your Quorvel dir unless absolute). Each "
             "paragraph (separated by 2+ consecutive newlines) becomes 1 Trainer page. Lines "
             "within each paragraph are automatically joined.",
             &CParseGameCommands::DoFileMessage},
        };
        for (const SGameCommand& row : rows) t.emplace(row.word, row);
        return t;
    }();
    return table;
}

namespace {
// Made before the first window, as the client starts.
const auto& g_commandsAtStart = CParseGameCommands::CommandTable();
} // namespace

bool CParseGameCommands::Parse(const std::string& text) {
    if (text.empty() || text[0] != '#') return false;
    std::istringstream in(text);
    std::string word;
    in >> word;
    // The match is on the whole word up to a blank, case included: "#add+3" is not "#add" and goes
    // to the server.
    auto it = CommandTable().find(word);
    if (it != CommandTable().end()) {
        it->second.handler(m_sink, in, it->second);
        return true;
    }
    std::string error = XQ::SendServerCommand(text, m_sink.Rights());
    // A line the server command refuses still counts as taken; only its error is shown.
    if (!error.empty()) m_sink.ShowBillboardLine(error, "");
    return true;
}

void CParseGameCommands::PostListing() {
    if (!IsShown('g')) return;
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& [word, entry] : CommandTable()) lines.push_back(entry.ListingPair());
    PostTo(m_sink, "Game commands", lines);
}

void CParseGameCommands::DoAdd(IParseGameCommands& sink, std::istream& args,
                               const SGameCommand& entry) {
    if (!SkipToArguments(args)) {
        ShowPair(sink, entry.ListingPair());
        return;
    }
    int count = 1;
    if (args.peek() == '+') {
        args.get();
        // The digit must follow at once: "+ 3" ends here and adds nothing.
        if (!std::isdigit(args.peek())) {
            JBillboard::ShowErrorBillboard(sink, "'+' must be followed by a positive integer.");
            return;
        }
        // Digits past the cap only keep the count at the cap.
        long long n = 0;
        while (std::isdigit(args.peek())) {
            n = n * 10 + (args.get() - '0');
            // One past the cap, so the test below still sees the excess and logs the cut. For
            // "+999", n goes 9, 99 cut to 31, then 319 cut to 31, and the count ends as 30;
            // however many digits follow, n cannot overflow.
            if (n > kMaxAddCount) n = kMaxAddCount + 1;
        }
        count = static_cast<int>(n);
    }
    std::string prefix;
    // Reads the rest of the line, not one word, since a prefix may contain blanks.
    std::getline(args, prefix);
    if (count > kMaxAddCount) {
        Log(2) << "#add: count cut to " << kMaxAddCount << std::endl;
        count = kMaxAddCount;
    }
    Log(2) << "#add +" << count << " " << prefix << std::endl;
    sink.AddCards(prefix, count);
}

void CParseGameCommands::DoFileMessage(IParseGameCommands& sink, std::istream& args,
                                       const SGameCommand& entry) {
    if (!SkipToArguments(args)) {
        ShowPair(sink, entry.ListingPair());
        return;
    }
    RunFileMessageCommand(sink, args);
}
