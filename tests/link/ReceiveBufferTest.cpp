/*
 * Checks which bytes the receive buffer keeps when more arrive than it holds. Received blocks push
 * out the oldest bytes, whereas an assigned text replaces everything and keeps its start. The
 * tests also pin down how zero bytes are treated and that the text ends in a terminator.
 */
#include "link/ReceiveBuffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(ReceiveBuffer, KeepsTheNewestBytesAtCapacity)
{
    CReceiveBuffer rx;
    std::string held;
    // 15995 bytes and 10 more exceed the capacity of 16000 by 5, so exactly the first five letters
    // must go.
    for (std::size_t i = 0; i < 15995; ++i) held += static_cast<char>('a' + i % 26);
    rx.AppendReceived(static_cast<int>(held.size()), held.data());
    rx.AppendReceived(10, "0123456789");
    ASSERT_EQ(rx.Length(), CReceiveBuffer::kCapacity);
    EXPECT_EQ(rx.Text(), held.substr(5) + "0123456789");
    // Checked while the buffer is full: the terminator needs a place beyond the capacity.
    rx.WithText([](const char* data, std::size_t length) { EXPECT_EQ(data[length], '\0'); });

    // A block larger than the whole buffer leaves its newest bytes.
    const std::string big(17000, 'z');
    rx.AppendReceived(static_cast<int>(big.size()), big.data());
    EXPECT_EQ(rx.Text(), std::string(CReceiveBuffer::kCapacity, 'z'));
}

TEST(ReceiveBuffer, ZeroBytesBecomeBlanksAndClearEmptiesIt)
{
    CReceiveBuffer rx;
    // The length is given explicitly, as the zero bytes would end a C string after "a".
    rx.AppendReceived(5, "a\0b\0c");
    EXPECT_EQ(rx.Text(), "a b c");
    EXPECT_TRUE(rx.Contains("b c"));
    EXPECT_FALSE(rx.Contains("abc"));
    // A length of zero or below leaves the buffer as it was.
    rx.AppendReceived(0, "ignored");
    rx.AppendReceived(-3, "ignored");
    EXPECT_EQ(rx.Length(), 5u);

    rx.ClearReceived();
    EXPECT_EQ(rx.Length(), 0u);
    EXPECT_FALSE(rx.Contains("a"));
    rx.WithText([](const char* data, std::size_t) { EXPECT_EQ(data[0], '\0'); });
}

TEST(ReceiveBuffer, AssignTakesAFileTextUpToItsFirstZeroByte)
{
    CReceiveBuffer rx;
    rx.AppendReceived(4, "junk");
    // 28 is the literal's full size with its own terminator; the text before the inner zero byte
    // is 22 long. The earlier "junk" is replaced, not added to.
    rx.Assign("Access Point Name: a\r\n\0rest", 28);
    EXPECT_EQ(rx.Text(), "Access Point Name: a\r\n");

    // The start of an oversized text is what a parse needs.
    std::string text = "Access Point Name: a\r\n" + std::string(CReceiveBuffer::kCapacity, 'x');
    rx.Assign(text.data(), text.size());
    EXPECT_EQ(rx.Text(), text.substr(0, CReceiveBuffer::kCapacity));
}
