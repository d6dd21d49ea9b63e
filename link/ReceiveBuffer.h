// The bytes received since the last clear, newest 16000 at most, kept as one terminated text
// under its own lock (the main thread appends, the worker clears and reads), with what its
// whole lines say (link/ReplyLines.h), taken as each line ends.
#pragma once

#include "link/ReplyLines.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

class CReceiveBuffer {
public:
    static constexpr std::size_t kCapacity = 16000;

    CReceiveBuffer();

    // Appends the bytes; past the capacity the oldest bytes go. Zero bytes are stored as blanks,
    // and a zero byte always follows the held ones.
    void AppendReceived(int count, const char* bytes);
    void ClearReceived();
    // Clears, and expects the device's echo of this command first.
    void ArmReceived(std::string_view command);
    // Replaces the content with a reply text taken from elsewhere (a configuration file): the
    // text ends at its first zero byte, and only its first kCapacity bytes are kept. Its lines
    // are judged as received ones.
    void Assign(const char* bytes, std::size_t count);

    bool Contains(std::string_view text) const;
    ReplyFacts Facts() const;
    std::size_t Length() const;
    // A copy of the held bytes.
    std::string Text() const;
    // Calls f(data, length) with the lock held; data is terminated. f must not call back here.
    template <class F>
    auto WithText(F&& f) const
    {
        std::lock_guard lock(m_mutex);
        return f(static_cast<const char*>(m_data), m_length);
    }

    // The buffer as seen with the lock held.
    class Held {
    public:
        void Append(int count, const char* bytes);
        void Clear();
        void Arm(std::string_view command);
        bool Contains(std::string_view text) const;
        const ReplyFacts& Facts() const;
        std::string Text() const;

    private:
        friend class CReceiveBuffer;
        explicit Held(CReceiveBuffer& buffer) : m_buffer(buffer) {}
        CReceiveBuffer& m_buffer;
    };
    // Calls f(held) with the lock held, so that one step on the buffer and what goes with it
    // (the reply matching; the arming of the next command) never interleave with another.
    // f must not call back here.
    template <class F>
    auto Locked(F&& f)
    {
        std::lock_guard lock(m_mutex);
        Held held(*this);
        return f(held);
    }

private:
    void AppendLocked(const char* bytes, std::size_t count);
    void ClearLocked();
    bool ContainsLocked(std::string_view text) const;
    // Hands the lines that ended in the held bytes from `from` on to m_lines.
    void TakeLines(std::size_t from);

    mutable std::mutex m_mutex;
    char m_data[kCapacity + 1] = {};
    std::size_t m_length = 0;
    std::size_t m_lineStart = 0;  // where the line that has not ended yet begins
    CReplyLines m_lines;
};
