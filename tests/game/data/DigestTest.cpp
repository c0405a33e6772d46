/*
 * Compares the MD5 and SHA-1 classes with published test vectors, both for whole messages and for
 * data fed in pieces. Input passes through addBytes, which may be called repeatedly, and the
 * digest is read as lowercase hex at the end. The long inputs matter because both algorithms work
 * on 64-byte blocks and must carry a partial block from one call to the next.
 */
#include <gtest/gtest.h>

#include "data/SHA1.h"
#include "data/md5.h"

namespace {

struct Vector {
    std::string input;
    std::string digest;
};

TEST(Digest, Md5MatchesTheRfc1321Suite) {
    const Vector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& v : vectors) EXPECT_EQ(md5(v.input), v.digest) << '"' << v.input << '"';
}

TEST(Digest, Md5IsTheSameWhenFedInUnevenPiecesAcrossBlockEdges) {
    std::string million(1000000, 'a');
    MD5 pieces;
    // 997 is 15 blocks and 37 bytes, so the piece edges keep shifting within a block; the last
    // piece has just 9 bytes.
    for (size_t at = 0; at < million.size(); at += 997) {
        pieces.addBytes(million.data() + at, std::min<size_t>(997, million.size() - at));
    }
    EXPECT_EQ(pieces.getHexDigest(), "7707d6ae4e027c70eea2a935c2296f21");
    EXPECT_EQ(md5(million), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Digest, Sha1MatchesTheFips180Examples) {
    // The 56-byte message leaves no room in its block for the padding byte and the 8-byte length,
    // which forces a second block.
    const Vector vectors[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    for (const auto& v : vectors) {
        // A new hasher for each vector, since addBytes accumulates.
        SHA1 hasher;
        hasher.addBytes(v.input.data(), v.input.size());
        EXPECT_EQ(hasher.getFingerprint(), v.digest) << '"' << v.input << '"';
    }
    SHA1 million;
    std::string block(1000, 'a');
    for (int i = 0; i < 1000; ++i) million.addBytes(block.data(), block.size());
    EXPECT_EQ(million.getFingerprint(), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

}  // namespace
