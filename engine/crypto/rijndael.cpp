/*
 * Enciphers and deciphers Rijndael blocks of 16, 24 or 32 bytes, with CBC chaining on top for
 * 32-byte blocks. The S-boxes come from field arithmetic at compile time. Create checks the sizes
 * and expands the key into roundKeys_, which EncryptBlock walks forwards and DecryptBlock
 * backwards, and which the destructor wipes. The CBC functions build a cipher for each call.
 * Encryption fills the last block with zeros, and decryption hands them back with the text, since
 * the plain length is not stored.
 */
#include "engine/crypto/rijndael.h"

#include <algorithm>

namespace engine::crypto {
namespace {

// GF(2^8) with the polynomial x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t XTime(std::uint8_t a) {
  // A bit pushed out at the top stands for x^8 and is replaced by the polynomial's lower terms,
  // 0x1b: 0x80 becomes 0x1b.
  return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Shift and add, where adding is xor: Mul(0x57, 0x03) combines 0x57 and 0xae into 0xf9.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

constexpr std::uint8_t Inverse(std::uint8_t a) {
  if (a == 0) return 0;  // 0 maps to itself by definition
  // a^254 = a^-1 in a field of 256 elements.
  std::uint8_t result = 1;
  std::uint8_t base = a;
  // Square and multiply: 254 is 11111110 in binary, so the result gathers a^2, a^4 and so on up to
  // a^128, whose exponents add up to 254.
  for (int e = 254; e; e >>= 1) {
    if (e & 1) result = Mul(result, base);
    base = Mul(base, base);
  }
  return result;
}

constexpr std::uint8_t RotL(std::uint8_t b, int n) {
  return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

struct SBoxes {
  std::array<std::uint8_t, 256> forward{};
  std::array<std::uint8_t, 256> inverse{};
};

// The S-box is built from its definition: multiplicative inverse, then the affine map.
constexpr SBoxes MakeSBoxes() {
  SBoxes boxes;
  for (int i = 0; i < 256; ++i) {
    std::uint8_t b = Inverse(static_cast<std::uint8_t>(i));
    std::uint8_t s =
        static_cast<std::uint8_t>(b ^ RotL(b, 1) ^ RotL(b, 2) ^ RotL(b, 3) ^ RotL(b, 4) ^ 0x63);
    boxes.forward[i] = s;
    // The map is one-to-one, so swapping index and value fills every inverse entry: 0x00 gives
    // 0x63, and 0x63 leads back to 0x00.
    boxes.inverse[s] = static_cast<std::uint8_t>(i);
  }
  return boxes;
}

constexpr SBoxes kBoxes = MakeSBoxes();
static_assert(kBoxes.forward[0x00] == 0x63 && kBoxes.forward[0x53] == 0xed);

// Row r moves left by this many columns; a 32-byte block moves rows 2 and 3 further.
constexpr int ShiftOffset(int nb, int row) {
  if (row == 0) return 0;
  // With eight columns, rows 1, 2 and 3 move by 1, 3 and 4; narrower blocks use 1, 2 and 3.
  if (nb == 8) return row == 1 ? 1 : row + 1;
  return row;
}

// State bytes are stored column by column: byte (row r, column c) is at 4c + r.
void SubBytes(std::uint8_t* s, int nb, const std::array<std::uint8_t, 256>& box) {
  for (int i = 0; i < 4 * nb; ++i) s[i] = box[s[i]];
}

void ShiftRows(std::uint8_t* s, int nb, bool inverse) {
  std::uint8_t row[8];
  for (int r = 1; r < 4; ++r) {
    int shift = ShiftOffset(nb, r);
    // The row is copied first because the writes below would overwrite columns still to be read.
    for (int c = 0; c < nb; ++c) row[c] = s[4 * c + r];
    for (int c = 0; c < nb; ++c) {
      // Adding nb keeps the left side of % from going negative: column 0 with shift 3 and nb 4
      // reads column 1.
      int from = inverse ? (c - shift + nb) % nb : (c + shift) % nb;
      s[4 * c + r] = row[from];
    }
  }
}

void MixColumns(std::uint8_t* s, int nb, bool inverse) {
  // Each column is multiplied by {03}x^3 + {01}x^2 + {01}x + {02}, or by its inverse
  // {0b}x^3 + {0d}x^2 + {09}x + {0e}.
  const std::uint8_t m0 = inverse ? 0x0e : 0x02;
  const std::uint8_t m1 = inverse ? 0x0b : 0x03;
  const std::uint8_t m2 = inverse ? 0x0d : 0x01;
  const std::uint8_t m3 = inverse ? 0x09 : 0x01;
  for (int c = 0; c < nb; ++c) {
    std::uint8_t* col = s + 4 * c;
    // Every new byte depends on all four old ones, so they are saved before the column is
    // overwritten.
    std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    col[0] = Mul(a0, m0) ^ Mul(a1, m1) ^ Mul(a2, m2) ^ Mul(a3, m3);
    col[1] = Mul(a0, m3) ^ Mul(a1, m0) ^ Mul(a2, m1) ^ Mul(a3, m2);
    col[2] = Mul(a0, m2) ^ Mul(a1, m3) ^ Mul(a2, m0) ^ Mul(a3, m1);
    col[3] = Mul(a0, m1) ^ Mul(a1, m2) ^ Mul(a2, m3) ^ Mul(a3, m0);
  }
}

void AddRoundKey(std::uint8_t* s, int nb, const std::uint8_t* roundKey) {
  for (int i = 0; i < 4 * nb; ++i) s[i] ^= roundKey[i];
}

bool ValidSize(std::size_t n) {
  return n == 16 || n == 24 || n == 32;
}

}  // namespace

std::optional<Rijndael> Rijndael::Create(std::span<const std::uint8_t> key, std::size_t blockSize,
                                         std::string* error) {
  if (!ValidSize(key.size()) || !ValidSize(blockSize)) {
    if (error)
      *error = "Rijndael needs a key and a block of 16, 24 or 32 bytes (got a " +
               std::to_string(key.size()) + "-byte key, " + std::to_string(blockSize) +
               "-byte block)";
    return std::nullopt;
  }
  Rijndael cipher;
  const int nk = static_cast<int>(key.size() / 4);
  cipher.nb_ = static_cast<int>(blockSize / 4);
  // The longer of key and block decides: 16 bytes for both gives 10 rounds, 32 bytes for either
  // gives 14.
  cipher.rounds_ = std::max(nk, cipher.nb_) + 6;

  // Key expansion into 32-bit words w[i], stored as 4 bytes each.
  std::uint8_t* w = cipher.roundKeys_.data();
  // One block-sized key for each round plus one before the first: nb 8 with 14 rounds needs 120
  // words, or 480 bytes.
  const int words = cipher.nb_ * (cipher.rounds_ + 1);
  std::copy(key.begin(), key.end(), w);
  std::uint8_t rcon = 0x01;
  for (int i = nk; i < words; ++i) {
    std::uint8_t t[4] = {w[4 * (i - 1)], w[4 * (i - 1) + 1], w[4 * (i - 1) + 2],
                         w[4 * (i - 1) + 3]};
    if (i % nk == 0) {
      // t[0] is overwritten before t[3] needs its old value.
      std::uint8_t first = t[0];
      t[0] = kBoxes.forward[t[1]] ^ rcon;
      t[1] = kBoxes.forward[t[2]];
      t[2] = kBoxes.forward[t[3]];
      t[3] = kBoxes.forward[first];
      // Plain doubling would overflow after 0x80; XTime carries on with 0x1b. A short key with a
      // wide block gets that far, as 4 key words stretched to 120 pass here 29 times.
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      // Only 32-byte keys get this extra substitution, halfway through each group of eight words.
      for (auto& b : t) b = kBoxes.forward[b];
    }
    for (int j = 0; j < 4; ++j) w[4 * i + j] = w[4 * (i - nk) + j] ^ t[j];
  }
  return cipher;
}

Rijndael::~Rijndael() {
  SecureWipe(roundKeys_);
}

void Rijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const int n = 4 * nb_;
  std::uint8_t s[4 * kMaxNb];
  // Working on a copy lets `in` and `out` be the same block, as the CBC encryption below passes
  // them.
  std::copy(in, in + n, s);
  AddRoundKey(s, nb_, roundKeys_.data());
  for (int round = 1; round <= rounds_; ++round) {
    SubBytes(s, nb_, kBoxes.forward);
    ShiftRows(s, nb_, false);
    // The last round has no column mixing; DecryptBlock skips it for the same round number, and
    // the two must agree.
    if (round != rounds_) MixColumns(s, nb_, false);
    AddRoundKey(s, nb_, roundKeys_.data() + round * n);
  }
  std::copy(s, s + n, out);
  SecureWipe(s);
}

void Rijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const int n = 4 * nb_;
  std::uint8_t s[4 * kMaxNb];
  std::copy(in, in + n, s);
  for (int round = rounds_; round >= 1; --round) {
    // Each step undoes its counterpart in EncryptBlock in reverse order, so the round key comes
    // off before the columns are unmixed.
    AddRoundKey(s, nb_, roundKeys_.data() + round * n);
    if (round != rounds_) MixColumns(s, nb_, true);
    ShiftRows(s, nb_, true);
    SubBytes(s, nb_, kBoxes.inverse);
  }
  AddRoundKey(s, nb_, roundKeys_.data());
  std::copy(s, s + n, out);
  SecureWipe(s);
}

namespace {

std::optional<Rijndael> Make256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                std::string* error) {
  // Create never sees the IV and would accept shorter keys, so both lengths are checked here. The
  // CBC loops rely on a full 32-byte IV.
  if (key.size() != kRijndael256Size || iv.size() != kRijndael256Size) {
    if (error)
      *error = "the cipher needs a 32-byte key and a 32-byte IV (got " +
               std::to_string(key.size()) + " and " + std::to_string(iv.size()) + " bytes)";
    return std::nullopt;
  }
  return Rijndael::Create(key, kRijndael256Size, error);
}

}  // namespace

std::optional<Bytes> Rijndael256CbcEncrypt(std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv,
                                           std::span<const std::uint8_t> plain,
                                           std::string* error) {
  auto cipher = Make256(key, iv, error);
  if (!cipher) return std::nullopt;
  constexpr std::size_t kBlock = kRijndael256Size;
  // Rounding up to whole blocks must not wrap round (and GCC cannot prove it does not).
  if (plain.size() > Bytes().max_size() - kBlock) {
    if (error) *error = "the text is too long to encipher";
    return std::nullopt;
  }
  // 33 bytes grow to 64, while 32 stay 32 and empty input gives empty output.
  Bytes out((plain.size() + kBlock - 1) / kBlock * kBlock, 0);
  std::copy(plain.begin(), plain.end(), out.begin());
  const std::uint8_t* chain = iv.data();
  for (std::size_t at = 0; at < out.size(); at += kBlock) {
    for (std::size_t i = 0; i < kBlock; ++i) out[at + i] ^= chain[i];
    cipher->EncryptBlock(&out[at], &out[at]);
    // Points at the block just enciphered; `out` is not resized during the loop, so the pointer
    // stays valid.
    chain = &out[at];
  }
  return out;
}

std::optional<Bytes> Rijndael256CbcDecrypt(std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv,
                                           std::span<const std::uint8_t> cipherText,
                                           std::string* error) {
  constexpr std::size_t kBlock = kRijndael256Size;
  if (cipherText.size() % kBlock != 0) {
    if (error)
      *error =
          "cipher text length " + std::to_string(cipherText.size()) + " is not a multiple of 32";
    return std::nullopt;
  }
  auto cipher = Make256(key, iv, error);
  if (!cipher) return std::nullopt;
  Bytes out(cipherText.size());
  std::array<std::uint8_t, kBlock> chain;
  std::copy(iv.begin(), iv.end(), chain.begin());
  for (std::size_t at = 0; at < out.size(); at += kBlock) {
    cipher->DecryptBlock(&cipherText[at], &out[at]);
    for (std::size_t i = 0; i < kBlock; ++i) out[at + i] ^= chain[i];
    // The xor above needs the previous cipher block, so the chain moves on only after it.
    std::copy(&cipherText[at], &cipherText[at] + kBlock, chain.begin());
  }
  return out;
}

}  // namespace engine::crypto
