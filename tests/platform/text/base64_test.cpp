/*
 * Checks encode_base64 and decode_base64 against the RFC 4648 test vectors plus three arbitrary
 * bytes, round-tripping each pair. It also checks that malformed text is refused with a message
 * that starts with invalid base64:.
 */
#include "platform/text/base64.hpp"

#include <gtest/gtest.h>

namespace corvane::text {
namespace {

TEST(Base64, EncodesAndDecodesRfc4648Vectors) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string_view("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(encode_base64(bytes), text);
        auto decoded = decode_base64(text);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(*decoded, bytes);
    }
}

TEST(Base64, RefusesMalformedText) {
    // The inputs cover missing padding, an unpadded length, too much padding, leading padding, a
    // bad character, data after padding, padding inside a group and a space.
    for (std::string_view text : {"Zg=", "Zg", "Z===", "=Zg=", "Zm9v!A==", "Zg==Zg==", "Zm=v", "Zm 9v"}) {
        auto decoded = decode_base64(text);
        ASSERT_FALSE(decoded) << text;
        EXPECT_TRUE(decoded.error().message.starts_with("invalid base64: ")) << text;
    }
}

}  // namespace
}  // namespace corvane::text
