// The receive side: blocks of arbitrary bytes, cut at arbitrary points, through OnReceive and
// the receive buffer, with each pending reply kind, and the worker clearing the buffer for a
// new job in between.
//
// Input: [kind][flags][n][n cut bytes] then the received bytes. Cut byte b: below 0x80 a block
// of b+1 bytes, 0xFF the worker starts the next job (clears the buffer, next kind), 0xFE the
// next block comes 16 times (a babbling device fills the buffer), else a block of (b-0x7F)*64
// bytes. 0xFF and 0xFE act in the first pass over the cuts only; the cuts repeat until the
// bytes run out. Blocks are at most 4095 bytes, as the port reader delivers them.
//
// What must hold: the buffer stays terminated, free of zero bytes and within its capacity; a
// secret value the parser finds is never shown in the log.
#include "FuzzSupport.h"

#include "link/DeviceDialog.h"
#include "params/Secrets.h"
#include "params/ShowReply.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// Every kind of the table, and a number that is no kind.
constexpr int kNoKind = 14;

const std::vector<int>& Kinds()
{
    static const std::vector<int> kinds = [] {
        std::vector<int> all;
        for (const JobKind& row : JobKinds()) all.push_back(row.kind);
        all.push_back(kNoKind);
        return all;
    }();
    return kinds;
}
constexpr std::size_t kMaxBlock = 4095;

class NullPort : public ISerialLink {
public:
    int Write(const char*, int count) override { return count; }
    bool IsOpen() const override { return true; }
};

const SecretTerms& Secrets()
{
    static const SecretTerms terms = SecretTermsFromTable(EmptiedTable());
    return terms;
}

void CheckBuffer(const CReceiveBuffer& rx)
{
    rx.WithText([](const char* data, std::size_t length) {
        FUZZ_CHECK(length <= CReceiveBuffer::kCapacity);
        FUZZ_CHECK(data[length] == '\0');
        FUZZ_CHECK(std::memchr(data, 0, length) == nullptr);
        return 0;
    });
}

std::size_t Occurrences(std::string_view text, std::string_view part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    const std::vector<int>& kinds = Kinds();
    std::size_t kindAt = data[0] % kinds.size();
    const bool loggedInFlag = data[1] & 1;
    const std::size_t cutCount = data[2];
    if (size < 3 + cutCount) return 0;
    const std::uint8_t* cuts = data + 3;
    const char* bytes = reinterpret_cast<const char*>(data + 3 + cutCount);
    const std::size_t byteCount = size - 3 - cutCount;

    CReceiveBuffer rx;
    std::atomic<int> pending{kinds[kindAt]};
    CManualResetEvent event;
    CJobQueue jobs;
    NullPort port;
    std::atomic<bool> loggedIn{loggedInFlag};
    // The log as it reads: an echo joins the one before only when nothing was left out between.
    std::vector<std::string> logRuns(1);
    bool joined = true;
    DeviceDialogContext ctx{.received = rx,
                            .pendingKind = pending,
                            .replyEvent = event,
                            .jobs = jobs,
                            .port = port,
                            .loggedIn = loggedIn,
                            .secrets = &Secrets()};
    ctx.postLog = [&](const std::string& text) {
        if (!joined) logRuns.emplace_back();
        logRuns.back() += text;
        joined = true;
    };
    CDeviceDialog dialog(ctx);

    std::string stream;  // everything received, as the buffer sees it
    std::size_t at = 0;
    std::size_t cut = 0;
    int repeat = 1;
    while (at < byteCount) {
        std::size_t length = byteCount - at;
        if (cutCount > 0) {
            const bool firstPass = cut < cutCount;
            const std::uint8_t b = cuts[cut++ % cutCount];
            if (b == 0xFF && firstPass) {
                kindAt = (kindAt + 1) % kinds.size();
                pending.store(kinds[kindAt]);
                event.Reset();
                rx.ClearReceived();
                joined = false;
                continue;
            }
            if (b == 0xFE && firstPass) {
                repeat = 16;
                continue;
            }
            length = b < 0x80 ? b + 1u : (b - 0x7Fu) * 64u;
        }
        length = std::min({length, kMaxBlock, byteCount - at});
        const std::string_view block(bytes + at, length);
        for (; repeat > 0; --repeat) {
            const bool echoed = pending.load() != KIND_NONE;
            dialog.OnReceive(block.data(), static_cast<int>(block.size()));
            // A block is shown up to its first zero byte, and only while a reply is awaited.
            if (!echoed || block.find('\0') != std::string_view::npos) joined = false;
            const std::size_t from = stream.size();
            stream.append(block);
            for (void* z; (z = std::memchr(stream.data() + from, 0, stream.size() - from)) != nullptr;)
                *static_cast<char*>(z) = ' ';
            CheckBuffer(rx);
        }
        repeat = 1;
        at += length;
    }

    CParameterTable& table = EmptiedTable();
    bool bg36 = false;
    rx.WithText([&](const char* text, std::size_t length) { return ParseShowReply(text, length, table, bg36); });
    for (const auto& [name, row] : table) {
        const std::string& value = row.value;
        // A value that occurs once in all that came can only have come on its secret's line.
        if (!IsSecretParameter(name) || value.size() < 4 || value.find('*') != std::string::npos ||
            Occurrences(stream, value) != 1)
            continue;
        for (const std::string& run : logRuns) FUZZ_CHECK(run.find(value) == std::string::npos, name + ": " + value);
    }
    return 0;
}
