#pragma once

#include <cstdint>
#include <cstring>

#include "simscript/skString.h"
#include "simscript/skValueList.h"

class skExecutableInterface;

// The scalar reads and writes that the interpreter's dispatch loop does on every operand stay inline
// however large the loop grows (when optimising, as the loop's own handlers do).
#ifdef __OPTIMIZE__
#define SK_VALUE_INLINE [[gnu::always_inline]] inline
#else
#define SK_VALUE_INLINE inline
#endif

// The record shared by every skValue that holds one object. An owned object is deleted with the
// record when the last value lets go of it.
struct skSharedObject {
  skExecutableInterface* executable;
  bool owned;
  uint32_t count;
};

// A script value: a string, an int, a float, a char, a bool or a reference to an object.
class skValue {
public:
  enum Type : uint8_t { T_Object = 0, T_String = 1, T_Int = 2, T_Float = 3, T_Char = 4, T_Bool = 5 };

  skValue() = default; // the empty string
  skValue(const skValue& other) : m_type(T_String) { *this = other; }
  skValue(skValue&& other) noexcept : m_type(other.m_type), m_string(static_cast<skString&&>(other.m_string)) {
    std::memcpy(static_cast<void*>(&m_object), static_cast<const void*>(&other.m_object), sizeof(m_object));
    other.m_type = T_String;
  }
  skValue(const skString& text);
  skValue(const char* text);
  skValue(int value) : m_type(T_Int), m_int(value) {}
  skValue(float value) : m_type(T_Float), m_float(value) {}
  skValue(char value) : m_type(T_Char), m_char(value) {}
  skValue(bool value) : m_type(T_Bool), m_bool(value) {}
  skValue(skExecutableInterface* object, bool owned);
  ~skValue() {
    if (m_type == T_Object) releaseObject();
  }

  // Scalars are copied here; strings and objects take the out-of-line path.
  skValue& operator=(const skValue& other) {
    if (m_type != T_Object && other.m_type >= T_Int) {
      m_type = other.m_type;
      std::memcpy(static_cast<void*>(&m_object), static_cast<const void*>(&other.m_object), sizeof(m_object));
      return *this;
    }
    return assignValue(other);
  }
  // Takes other's contents, leaving it the empty string (a scalar is copied).
  skValue& operator=(skValue&& other) noexcept {
    if (m_type != T_Object && other.m_type >= T_Int) {
      m_type = other.m_type;
      std::memcpy(static_cast<void*>(&m_object), static_cast<const void*>(&other.m_object), sizeof(m_object));
      return *this;
    }
    return takeValue(other);
  }
  skValue& operator=(const skString& text);
  skValue& operator=(const char* text);
  SK_VALUE_INLINE skValue& operator=(int value) {
    setKind(T_Int);
    m_int = value;
    return *this;
  }
  SK_VALUE_INLINE skValue& operator=(float value) {
    setKind(T_Float);
    m_float = value;
    return *this;
  }
  skValue& operator=(char value) {
    setKind(T_Char);
    m_char = value;
    return *this;
  }
  SK_VALUE_INLINE skValue& operator=(bool value) {
    setKind(T_Bool);
    m_bool = value;
    return *this;
  }
  void assignObject(skExecutableInterface* object, bool owned);
  // Makes this the empty string, letting go of any text or object it held.
  void clear() {
    if (m_type == T_Object) releaseObject();
    m_type = T_String;
    if (m_string.length() != 0) m_string = skString();
  }

  Type type() const { return m_type; }
  // Whether the value holds a text or an object record (clear has something to let go of).
  bool holdsReference() const { return m_type == T_Object || !m_string.isEmpty(); }
  // The object of an object value, null for the other kinds.
  skExecutableInterface* obj() const { return m_type == T_Object ? m_object->executable : nullptr; }
  // Whether this value holds an object record that no other value holds.
  bool soleHolder() const { return m_type == T_Object && m_object->count == 1; }
  // Whether this value and other hold one object record that no other value holds.
  bool onlyHolderBesides(const skValue& other) const {
    return m_type == T_Object && other.m_type == T_Object && m_object == other.m_object && m_object->count == 2;
  }

  SK_VALUE_INLINE int asInt() const { return m_type == T_Int ? m_int : convertToInt(); }
  // The int of a value known to hold one.
  int heldInt() const { return m_int; }
  // The text of a value known to hold one.
  const skString& heldText() const { return m_string; }
  SK_VALUE_INLINE float asFloat() const {
    if (m_type == T_Float) return m_float;
    return m_type == T_Int ? static_cast<float>(m_int) : convertToFloat();
  }
  bool asBool() const;
  char asChar() const;
  skString asString() const;

  // Whether the value is a text equal to text (what == gives for a text value and a text).
  bool isText(const skString& text) const { return m_type == T_String && m_string == text; }

  // The other value converted to this value's kind, then compared; not symmetric.
  bool operator==(const skValue& other) const;
  bool operator!=(const skValue& other) const { return !(*this == other); }

private:
  skValue& assignValue(const skValue& other);
  skValue& takeValue(skValue& other) noexcept;
  int convertToInt() const;
  float convertToFloat() const;
  void releaseObject();
  SK_VALUE_INLINE void setKind(Type type) {
    if (m_type == T_Object) releaseObject();
    m_type = type;
  }

  Type m_type = T_String;
  skString m_string;
  union {
    int32_t m_int;
    float m_float;
    char m_char;
    bool m_bool;
    skSharedObject* m_object; // the widest member: copying its bytes copies any scalar
  };
};

// Emptying a list of values releases only what the values hold.
template <>
inline void skValueList<skValue>::removeAll() {
  for (unsigned i = 0; i < m_count; i++) m_array[i].clear();
  m_count = 0;
}

// The arguments of a script call; argument i is element i.
class skArgumentList : public skValueList<skValue> {
public:
  using skValueList<skValue>::skValueList;
};
