// Reading a handler's use of its first parameter from Lua 5.4's dump of the function: a reader
// of the dump format and of which operands of each instruction read a register.

#include "tramvel/code/argument_use_p.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tramvel::code {
namespace {

// clang-format off
// Lua 5.4's instructions, in their numbering (the same in every 5.4 release).
enum Op : uint8_t {
  MOVE, LOADI, LOADF, LOADK, LOADKX, LOADFALSE, LFALSESKIP, LOADTRUE, LOADNIL, GETUPVAL,
  SETUPVAL, GETTABUP, GETTABLE, GETI, GETFIELD, SETTABUP, SETTABLE, SETI, SETFIELD, NEWTABLE,
  SELF, ADDI, ADDK, SUBK, MULK, MODK, POWK, DIVK, IDIVK, BANDK, BORK, BXORK, SHRI, SHLI, ADD,
  SUB, MUL, MOD, POW, DIV, IDIV, BAND, BOR, BXOR, SHL, SHR, MMBIN, MMBINI, MMBINK, UNM, BNOT,
  NOT, LEN, CONCAT, CLOSE, TBC, JMP, EQ, LT, LE, EQK, EQI, LTI, LEI, GTI, GEI, TEST, TESTSET,
  CALL, TAILCALL, RETURN, RETURN0, RETURN1, FORLOOP, FORPREP, TFORPREP, TFORCALL, TFORLOOP,
  SETLIST, CLOSURE, VARARG, VARARGPREP, EXTRAARG,
  kOpCount
};
// clang-format on
static_assert(kOpCount == 83);

struct Function {
  int params = 0;
  bool vararg = false;
  std::vector<uint32_t> code;
  std::vector<std::optional<std::string>> constants;  // strings only; others empty
  std::vector<std::pair<uint8_t, uint8_t>> upvalues;  // in the enclosing stack?, index
  std::vector<Function> children;
};

class Reader {
 public:
  explicit Reader(std::string_view d) : d_(d) {}

  bool header() {
    static constexpr char kStart[] = "\x1bLua\x54\x00\x19\x93\r\n\x1a\n\x04\x08\x08";
    constexpr size_t n = sizeof kStart - 1;
    if (d_.size() < n + 16 || std::memcmp(d_.data(), kStart, n) != 0) return false;
    i_ = n + 16;  // the check integer and number: the sizes already match this build's
    return byte().has_value();  // the closure's upvalue count
  }

  // One function and, depth-first, the functions it defines.
  bool function(Function& f, int depth) {
    if (depth > 200) return false;
    auto source = size();
    if (!source || !skip(*source ? *source - 1 : 0)) return false;
    if (!size() || !size()) return false;  // its first and last lines
    auto params = byte(), vararg = byte(), stack = byte();
    if (!stack) return false;
    f.params = *params;
    f.vararg = *vararg != 0;
    auto count = size();
    if (!count || *count > (d_.size() - i_) / 4) return false;
    f.code.resize(*count);
    for (uint32_t& ins : f.code) {
      std::memcpy(&ins, d_.data() + i_, 4);  // dumped in the machine's order
      i_ += 4;
    }
    if (!(count = size())) return false;
    for (size_t k = 0; k < *count; ++k) {
      auto tag = byte();
      if (!tag) return false;
      std::optional<std::string> text;
      switch (*tag) {
        case 0x00:
        case 0x01:
        case 0x11:  // nil, false, true
          break;
        case 0x03:
        case 0x13:  // integer, float
          if (!skip(8)) return false;
          break;
        case 0x04:
        case 0x14: {  // short and long string
          auto n = size();
          if (!n || *n == 0 || *n - 1 > d_.size() - i_) return false;
          text.emplace(d_.substr(i_, *n - 1));
          i_ += *n - 1;
          break;
        }
        default:
          return false;
      }
      f.constants.push_back(std::move(text));
    }
    if (!(count = size())) return false;
    for (size_t k = 0; k < *count; ++k) {
      auto inStack = byte(), index = byte(), kind = byte();
      if (!kind) return false;
      f.upvalues.emplace_back(*inStack, *index);
    }
    if (!(count = size())) return false;
    for (size_t k = 0; k < *count; ++k)
      if (!function(f.children.emplace_back(), depth + 1)) return false;
    // The debug part: empty in a stripped dump, skipped whatever it holds.
    if (!(count = size()) || !skip(*count)) return false;
    if (!(count = size())) return false;
    for (size_t k = 0; k < *count * 2; ++k)
      if (!size()) return false;
    if (!(count = size())) return false;
    for (size_t k = 0; k < *count; ++k)
      if (!string() || !size() || !size()) return false;
    if (!(count = size())) return false;
    for (size_t k = 0; k < *count; ++k)
      if (!string()) return false;
    return true;
  }

  bool atEnd() const { return i_ == d_.size(); }

 private:
  std::optional<uint8_t> byte() {
    if (i_ >= d_.size()) return std::nullopt;
    return static_cast<uint8_t>(d_[i_++]);
  }
  // Seven bits a byte, most significant first; the last byte has its top bit set.
  std::optional<size_t> size() {
    size_t x = 0;
    for (int n = 0; n < 10; ++n) {
      auto b = byte();
      if (!b) return std::nullopt;
      x = (x << 7) | (*b & 0x7f);
      if (*b & 0x80) return x;
    }
    return std::nullopt;
  }
  bool skip(size_t n) {
    if (n > d_.size() - i_) return false;
    i_ += n;
    return true;
  }
  bool string() {
    auto n = size();
    return n && skip(*n ? *n - 1 : 0);
  }

  std::string_view d_;
  size_t i_ = 0;
};

// How one instruction touches register 0, where the first parameter lives.
enum class Touch { No, Field, Any };

Touch touch(uint32_t ins, const Function& f, std::span<const std::string_view> names) {
  auto op = static_cast<Op>(ins & 0x7f);
  unsigned a = (ins >> 7) & 0xff, k = (ins >> 15) & 1, b = (ins >> 16) & 0xff, c = ins >> 24;
  auto any = [](bool reads) { return reads ? Touch::Any : Touch::No; };
  bool cValue = !k && c == 0;  // RK(C) is register 0
  // Every instruction is named, so that one Lua adds is refused until it is read here.
  // clang-format off
  switch (op) {
    case LOADI: case LOADF: case LOADK: case LOADKX: case LOADFALSE: case LFALSESKIP:
    case LOADTRUE: case LOADNIL: case GETUPVAL: case GETTABUP: case NEWTABLE: case CLOSE:
    case JMP: case RETURN0: case CLOSURE: case VARARG: case VARARGPREP: case EXTRAARG:
      return Touch::No;
    case GETI: case GETFIELD:
      return b == 0 ? Touch::Field : Touch::No;
    case GETTABLE:
      if (c == 0) return Touch::Any;
      return b == 0 ? Touch::Field : Touch::No;
    case TEST:
      return a == 0 ? Touch::Field : Touch::No;
    case SETFIELD: {
      if (cValue) return Touch::Any;
      if (a != 0) return Touch::No;
      // Only the event's own arguments: another key would outlive the call in a kept table.
      const auto& key = b < f.constants.size() ? f.constants[b] : std::nullopt;
      bool own = key && std::find(names.begin(), names.end(), *key) != names.end();
      return own ? Touch::Field : Touch::Any;
    }
    case SETTABUP:
      return any(cValue);
    case SETTABLE:
      return any(a == 0 || b == 0 || cValue);
    case SETI:
      return any(a == 0 || cValue);
    case SELF:
      return any(b == 0 || cValue);
    case MOVE: case ADDI: case ADDK: case SUBK: case MULK: case MODK: case POWK: case DIVK:
    case IDIVK: case BANDK: case BORK: case BXORK: case SHRI: case SHLI: case UNM: case BNOT:
    case NOT: case LEN: case TESTSET:
      return any(b == 0);
    case ADD: case SUB: case MUL: case MOD: case POW: case DIV: case IDIV: case BAND: case BOR:
    case BXOR: case SHL: case SHR:
      return any(b == 0 || c == 0);
    case MMBIN: case EQ: case LT: case LE:
      return any(a == 0 || b == 0);
    case SETUPVAL: case MMBINI: case MMBINK: case CONCAT: case TBC: case EQK: case EQI:
    case LTI: case LEI: case GTI: case GEI: case CALL: case TAILCALL: case RETURN1:
    case FORLOOP: case FORPREP: case TFORPREP: case TFORCALL: case TFORLOOP: case SETLIST:
      return any(a == 0);  // these read from A on (CALL: the function, its arguments above)
    case RETURN:  // B - 1 values from A; B 0: up to the top
      return any(a == 0 && b != 1);
    case kOpCount:
      break;
  }
  // clang-format on
  return Touch::Any;
}

ArgumentUse useOf(const Function& f, std::span<const std::string_view> names) {
  if (f.vararg) return ArgumentUse::Any;
  if (f.params == 0) return ArgumentUse::None;
  // A function defined inside that refers to the parameter may keep it.
  for (const Function& child : f.children)
    for (auto [inStack, index] : child.upvalues)
      if (inStack && index == 0) return ArgumentUse::Any;
  bool fields = false;
  for (uint32_t ins : f.code) {
    Touch t = touch(ins, f, names);
    if (t == Touch::Any) return ArgumentUse::Any;
    fields = fields || t == Touch::Field;
  }
  return fields ? ArgumentUse::Fields : ArgumentUse::None;
}

int collect(lua_State*, const void* p, size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
  return 0;
}

}  // namespace

ArgumentUse argumentUse(std::string_view dump, std::span<const std::string_view> names) {
  Reader r(dump);
  Function f;
  if (!r.header() || !r.function(f, 0) || !r.atEnd()) return ArgumentUse::Any;
  return useOf(f, names);
}

ArgumentUse argumentUse(lua_State* L, std::span<const std::string_view> names) {
  if (!lua_isfunction(L, -1) || lua_iscfunction(L, -1)) return ArgumentUse::Any;
  std::string dump;
  if (lua_dump(L, &collect, &dump, 1) != 0) return ArgumentUse::Any;
  return argumentUse(dump, names);
}

}  // namespace tramvel::code
