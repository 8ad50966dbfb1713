#include "effects/suffix_format.h"

#include <cstdint>

namespace trawl {

std::vector<std::string> SuffixFormat::suffixList;
int SuffixFormat::generationCount = 0;
bool SuffixFormat::negative = false;

namespace {
// Blocks 1 to 26 lead with "a" to "z"; a further block would lead with '{'.
constexpr int kLastBlock = 26;
constexpr int kLastIndex = 29 + 26 * kLastBlock;
}  // namespace

std::string SuffixFormat::FormatWithSuffix(int num) {
  negative = num < 0;
  // Through unsigned arithmetic so the smallest int has a magnitude too.
  const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(num) : static_cast<uint32_t>(num);
  std::string text = FormatNumberWithSuffix(std::to_string(magnitude));
  return negative ? "-" + text : text;
}

std::string SuffixFormat::FormatNumberWithSuffix(const std::string& num) {
  if (num.size() < 4) return num;
  const int a = static_cast<int>(num.size()) - 1;
  const size_t h = static_cast<size_t>(a % 3) + 1;
  std::string text = num.substr(0, h) + "." + num.substr(h, 2);
  // Only the decimals can be zeros to drop: the point stops the first pass.
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text + GetSuffixForNumber(a / 3);
}

std::string SuffixFormat::GetSuffixForNumber(int suffixID) {
  if (suffixList.empty()) CreateFirstSuffix();
  if (suffixID < 0 || suffixID > kLastIndex) return "";
  if (suffixID >= static_cast<int>(suffixList.size())) IncreaseSuffixList(suffixList, suffixID);
  return suffixList[static_cast<size_t>(suffixID)];
}

void SuffixFormat::CreateFirstSuffix() { suffixList = {"", "K", "M", "B", "T"}; }

void SuffixFormat::IncreaseSuffixList(std::vector<std::string>& list, int index) {
  while (static_cast<int>(list.size()) <= index && generationCount <= kLastBlock) {
    if (generationCount == 0) {
      // "k" would read as thousands.
      for (char c = 'a'; c <= 'z'; ++c)
        if (c != 'k') list.emplace_back(1, c);
    } else {
      const char lead = static_cast<char>(96 + generationCount);
      for (char c = 'a'; c <= 'z'; ++c) list.push_back(std::string{lead, c});
    }
    ++generationCount;
  }
}

}  // namespace trawl
