#include "platform/NumberedSections.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// The number written after the prefix, when the rest of the name is one: decimal digits
// without a leading zero, small enough for a 32-bit count.
std::optional<int64_t> SectionNumber(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 10) return std::nullopt;
  if (!SameText(name.substr(0, prefix.size()), prefix)) return std::nullopt;
  const std::string digits = name.substr(prefix.size());
  if (digits[0] == '0') return std::nullopt;
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string NumberedSection(const std::string& prefix, int n) {
  return prefix + std::to_string(n);
}

std::vector<int> PresentSectionNumbers(const TIniFile& ini, const std::string& prefix, int count) {
  std::vector<int> numbers;
  if (count <= 0) return numbers;
  for (const std::string& name : ini.SectionNames()) {
    const std::optional<int64_t> n = SectionNumber(Trim(name), prefix);
    if (!n || *n > count) continue;
    const int number = static_cast<int>(*n);
    // The reads go by the plain name, so the section must be found under it.
    if (ini.SectionExists(NumberedSection(prefix, number))) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}
