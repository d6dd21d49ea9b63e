/*
 * Keeps the newest text in a fixed array and passes it to the line judge as it grows: bytes are
 * counted on arrival, but a line is handed on only once its LF is in. The public methods take the
 * mutex and then use the Locked helpers. Held uses the same helpers without locking, because its
 * creator already holds the mutex, which is not recursive. The line start never lies beyond the
 * length and must move whenever old bytes are dropped.
 */
#include "link/ReceiveBuffer.h"

#include <algorithm>
#include <cstring>

CReceiveBuffer::CReceiveBuffer() = default;

void CReceiveBuffer::AppendLocked(const char* bytes, std::size_t count)
{
    // Counted before trimming and before zero bytes become blanks, so dropped bytes and zeros
    // still weigh in the noise share.
    m_lines.Count(std::string_view(bytes, count));
    if (count >= kCapacity) {
        // Only the newest bytes of an oversized block can be kept.
        bytes += count - kCapacity;
        count = kCapacity;
        m_length = 0;
        m_lineStart = 0;
    } else if (m_length + count > kCapacity) {
        const std::size_t drop = m_length + count - kCapacity;
        std::memmove(m_data, m_data + drop, m_length - drop);
        m_length -= drop;
        // With 15990 bytes held and 20 coming, drop is 10: a line start of 15900 becomes 15890,
        // while one of 4 becomes 0 and that line is judged without its first bytes.
        m_lineStart = m_lineStart > drop ? m_lineStart - drop : 0;
    }
    const std::size_t from = m_length;
    char* out = m_data + m_length;
    for (std::size_t i = 0; i < count; ++i) out[i] = bytes[i] == '\0' ? ' ' : bytes[i];
    m_length += count;
    m_data[m_length] = '\0';
    TakeLines(from);
}

void CReceiveBuffer::TakeLines(std::size_t from)
{
    const std::string_view held(m_data, m_length);
    // Bytes before `from` were searched by earlier calls, but the line is cut from m_lineStart, so
    // "O" followed by "K\n" in the next block still gives "OK".
    for (std::size_t end = held.find('\n', from); end != std::string_view::npos; end = held.find('\n', end + 1)) {
        m_lines.Take(held.substr(m_lineStart, end - m_lineStart));
        m_lineStart = end + 1;
    }
}

void CReceiveBuffer::AppendReceived(int count, const char* bytes)
{
    if (count <= 0 || !bytes) return;
    std::lock_guard lock(m_mutex);
    AppendLocked(bytes, static_cast<std::size_t>(count));
}

void CReceiveBuffer::ClearLocked()
{
    std::memset(m_data, 0, m_length);
    m_length = 0;
    m_lineStart = 0;
    m_data[0] = '\0';
    m_lines.Clear();
}

void CReceiveBuffer::ClearReceived()
{
    std::lock_guard lock(m_mutex);
    ClearLocked();
}

void CReceiveBuffer::ArmReceived(std::string_view command)
{
    std::lock_guard lock(m_mutex);
    // Clearing must come first, since it also empties the list of expected echo lines.
    ClearLocked();
    m_lines.Arm(command);
}

void CReceiveBuffer::Assign(const char* bytes, std::size_t count)
{
    std::lock_guard lock(m_mutex);
    ClearLocked();
    if (!bytes) return;
    const std::size_t end = std::find(bytes, bytes + std::min(count, kCapacity), '\0') - bytes;
    std::memcpy(m_data, bytes, end);
    m_length = end;
    m_data[m_length] = '\0';
    // Counts only what was kept; a last line without an LF stays in the text but is not judged.
    m_lines.Count(std::string_view(m_data, m_length));
    TakeLines(0);
}

bool CReceiveBuffer::ContainsLocked(std::string_view text) const
{
    return std::string_view(m_data, m_length).find(text) != std::string_view::npos;
}

bool CReceiveBuffer::Contains(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    return ContainsLocked(text);
}

void CReceiveBuffer::Held::Append(int count, const char* bytes)
{
    if (count > 0 && bytes) m_buffer.AppendLocked(bytes, static_cast<std::size_t>(count));
}

void CReceiveBuffer::Held::Clear()
{
    m_buffer.ClearLocked();
}

void CReceiveBuffer::Held::Arm(std::string_view command)
{
    m_buffer.ClearLocked();
    m_buffer.m_lines.Arm(command);
}

// The reference points into the live buffer, so it must not be used after the lock is released;
// the buffer's own Facts returns a copy instead.
const ReplyFacts& CReceiveBuffer::Held::Facts() const
{
    return m_buffer.m_lines.Facts();
}

std::string CReceiveBuffer::Held::Text() const
{
    return std::string(m_buffer.m_data, m_buffer.m_length);
}

ReplyFacts CReceiveBuffer::Facts() const
{
    std::lock_guard lock(m_mutex);
    return m_lines.Facts();
}

bool CReceiveBuffer::Held::Contains(std::string_view text) const
{
    return m_buffer.ContainsLocked(text);
}

std::size_t CReceiveBuffer::Length() const
{
    std::lock_guard lock(m_mutex);
    return m_length;
}

std::string CReceiveBuffer::Text() const
{
    std::lock_guard lock(m_mutex);
    return std::string(m_data, m_length);
}
