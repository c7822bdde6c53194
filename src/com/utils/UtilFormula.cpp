// The small shared operations of Util: the formula evaluator, amounts with suffixes, number formats and list tests.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "com/utils/DisplayNames.h"
#include "com/utils/Util.h"

namespace dw {
namespace {

// Brackets are not operators here, which is what stops the precedence loop in calculateFromString
// at an open "(".
bool isOperator(std::string_view t) {
  return t.size() == 1 && std::string_view("+-*/%^").find(t[0]) != std::string_view::npos;
}

int precedence(char op) {
  switch (op) {
    case '+':
    case '-': return 2;
    case '*':
    case '/':
    case '%': return 3;
    case '^': return 4;
  }
  return 0;
}

// Splits into runs of letters, numbers and single signs: "3.5*(level+1)" gives "3.5", "*", "(",
// "level", "+", "1", ")". Other characters are dropped without an error. Names hold letters only,
// so a variable whose name has a digit or underscore is not matched as one token.
std::vector<std::string> tokens(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  auto digit = [&](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
  while (i < text.size()) {
    const unsigned char c = text[i];
    if (std::isalpha(c)) {
      size_t start = i;
      while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
      out.emplace_back(text.substr(start, i - start));
    } else if (std::isdigit(c)) {
      size_t start = i;
      while (digit(i)) ++i;
      // The point belongs to the number only when a digit follows it.
      if (i < text.size() && text[i] == '.' && digit(i + 1)) {
        ++i;
        while (digit(i)) ++i;
      }
      out.emplace_back(text.substr(start, i - start));
    } else {
      if (std::string_view("+-*/%^()").find(static_cast<char>(c)) != std::string_view::npos) out.emplace_back(1, c);
      ++i;
    }
  }
  return out;
}

// NaN is parseNumber's sign for a text that is no number, so the text "NaN" itself has to be let
// through by name.
bool readsAsNumber(const std::string& item, double& out) {
  out = platform::parseNumber(item);
  return !std::isnan(out) || item == "NaN";
}

// Null equals only null. Two strings compare as text, and this test must stay ahead of the numeric
// one: "1" and "1.0" differ as strings, though each is compared by its number against a numeric 1.
// Arrays and objects fall to the plain comparison.
bool looseEquals(const Value& a, const Value& b) {
  if (a.is_null() || b.is_null()) return a.is_null() && b.is_null();
  const bool aScalar = a.is_number() || a.is_boolean() || a.is_string();
  const bool bScalar = b.is_number() || b.is_boolean() || b.is_string();
  if (a.is_string() && b.is_string()) return a.get<std::string>() == b.get<std::string>();
  if (aScalar && bScalar) return platform::toNumber(a) == platform::toNumber(b);
  return a == b;
}

}  // namespace

// Works in two passes: operators wait on a stack until their operands are out, then the postfix
// list is evaluated with a stack of values. With level 3, "level * 2 + 5" becomes 3 2 * 5 + and
// gives 11.
double Util::calculateFromString(std::string_view expression, const Value& variables) {
  std::string text;
  for (char c : expression) {
    if (!std::isspace(static_cast<unsigned char>(c))) text += c;
  }
  // To postfix order.
  std::vector<std::string> output;
  std::vector<std::string> stack;
  for (const std::string& token : tokens(text)) {
    double number;
    if (std::isdigit(static_cast<unsigned char>(token[0])) && readsAsNumber(token, number)) {
      output.push_back(token);
    } else if (variables.is_object() && variables.contains(token)) {
      // The variable's value enters the list as text and is read back as a number in the second
      // pass.
      output.push_back(platform::toString(variables[token]));
    } else if (token == "(") {
      stack.push_back(token);
    } else if (token == ")") {
      // Everything since the matching "(" is complete, so its operators go out now; the "(" itself
      // is then discarded and never reaches the output.
      while (!stack.empty() && stack.back() != "(") {
        output.push_back(stack.back());
        stack.pop_back();
      }
      if (!stack.empty()) stack.pop_back();
    } else if (isOperator(token)) {
      const int p = precedence(token[0]);
      const bool right = token == "^";
      while (!stack.empty() && isOperator(stack.back())) {
        const int top = precedence(stack.back()[0]);
        // Equal precedence goes out first except for "^": "8-3-2" is (8-3)-2 = 3, while "2^3^2"
        // keeps the first "^" waiting and gives 2^9 = 512.
        if (!(top > p || (top == p && !right))) break;
        output.push_back(stack.back());
        stack.pop_back();
      }
      stack.push_back(token);
    }
  }
  while (!stack.empty()) {
    output.push_back(stack.back());
    stack.pop_back();
  }
  // Evaluate.
  std::vector<double> values;
  // A missing operand reads as NaN, which then carries through the arithmetic: "-5" has only its
  // right operand and gives NaN.
  auto pop = [&]() -> double {
    if (values.empty()) return NAN;
    double v = values.back();
    values.pop_back();
    return v;
  };
  for (const std::string& item : output) {
    double number;
    if (!isOperator(item) && readsAsNumber(item, number)) {
      values.push_back(number);
      continue;
    }
    // The right operand was pushed last, so it comes off first; swapped, 8 2 / would give 0.25
    // instead of 4.
    const double right = pop();
    const double left = pop();
    if (!isOperator(item)) continue;
    switch (item[0]) {
      case '+': values.push_back(left + right); break;
      case '-': values.push_back(left - right); break;
      case '*': values.push_back(left * right); break;
      case '/': values.push_back(left / right); break;
      // fmod keeps the sign of the left operand: -7 % 3 is -1, and fractions are allowed.
      case '%': values.push_back(std::fmod(left, right)); break;
      case '^': values.push_back(std::pow(left, right)); break;
    }
  }
  return values.empty() ? NAN : values.back();
}

// The last letter picks the factor and the rest is read as the number: "2.5M" gives 2.5 * 1000000
// = 2500000.
platform::Result<double> Util::convertToNumber(std::string_view text) {
  double factor = 1;
  if (!text.empty()) {
    switch (std::tolower(static_cast<unsigned char>(text.back()))) {
      case 'k': factor = 1e3; break;
      case 'm': factor = 1e6; break;
      case 'b': factor = 1e9; break;
      case 't': factor = 1e12; break;
    }
    // Another last character stays in the text, so that parseNumber judges it.
    if (factor != 1) text.remove_suffix(1);
  }
  const double value = platform::parseNumber(text);
  if (std::isnan(value)) return platform::fail("Invalid numeric value");
  return value * factor;
}

std::string Util::formatNumberWithDot(double number) {
  const std::string text = platform::numberToString(number);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A dot goes in where the characters left are a multiple of three: for 1234567 before index 1
    // (six left) and index 4 (three left). The test on i keeps a dot from opening a text such as
    // "123".
    if (i > 0 && (text.size() - i) % 3 == 0) out += '.';
    out += text[i];
  }
  return out;
}

// Units step by 1024, so 1536 gives "1.50 KB". The unit is chosen before rounding: 1048575 is
// still in KB and prints as "1024.00 KB".
std::string Util::formatBytesSize(double number) {
  auto fixed = [](double v, const char* unit) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f %s", v, unit);
    return std::string(buffer);
  };
  if (number < 1024) return platform::numberToString(number) + " B";
  if (number < 1048576) return fixed(number / 1024, "KB");
  if (number < 1073741824) return fixed(number / 1048576, "MB");
  return fixed(number / 1073741824, "GB");
}

// A field present in both takes the source's value whole; nested objects are replaced, not merged.
// A source that is no object adds nothing.
Value Util::copyObject(const Value& source, Value target) {
  if (!target.is_object()) target = Value::object();
  if (source.is_object()) {
    for (auto it = source.begin(); it != source.end(); ++it) target[it.key()] = it.value();
  }
  return target;
}

bool Util::in_array(const Value& value, const Value& list) {
  if (!list.is_array()) return false;
  for (const Value& item : list) {
    if (looseEquals(item, value)) return true;
  }
  return false;
}

// Stricter than in_array: the number 5 matches "5" but not "5.0", since only the texts are
// compared.
bool Util::checkInArray(std::string_view text, const Value& list) {
  if (!list.is_array()) return false;
  for (const Value& item : list) {
    if (platform::toString(item) == text) return true;
  }
  return false;
}

}  // namespace dw
