#pragma once

#include "simscript/skString.h"
#include "simscript/skValue.h"

class skCallContext;
class skTreeNodeObject;
class skValueTable;

// Walks the values an object enumerates; next gives false when exhausted.
class skExecutableIterator {
public:
  virtual ~skExecutableIterator() = default;
  virtual bool next(skValue& value) = 0;
};

// The protocol of every script-visible object. Getters and methods write their result into the
// value passed by reference; a bool result means "handled" (the field or method exists).
class skExecutableInterface {
public:
  virtual ~skExecutableInterface() = default;
  virtual int objectKind() const = 0;
  virtual int asInt() const = 0;
  virtual bool asBool() const = 0;
  virtual char asChar() const = 0;
  virtual skString asString() const = 0;
  virtual float asFloat() const = 0;
  virtual bool setField(const skString& name, const skString& attribute, const skValue& value) = 0;
  virtual bool setElement(const skValue& index, const skString& attribute, const skValue& value) = 0;
  virtual bool getField(const skString& name, const skString& attribute, skValue& value) = 0;
  virtual bool getElement(const skValue& index, const skString& attribute, skValue& value) = 0;
  virtual bool callMethod(const skString& name, const skArgumentList& arguments, skValue& result,
                          skCallContext& context) = 0;
  virtual bool equals(const skExecutableInterface* other) const = 0;
  // Iterators are owned by the caller; null when the object is not iterable.
  virtual skExecutableIterator* makeIterator() = 0;
  virtual skExecutableIterator* makeLabelIterator(const skString& qualifier) = 0;
  virtual skString getSourceText(const skString& location) = 0;
  virtual void listFields(skValueTable& table) = 0;
  // This object as a tree-node object whose fields and methods are exactly its tree's, so that the
  // interpreter may find them itself; null for every other object (the default).
  virtual skTreeNodeObject* treeObject() { return nullptr; }
};

// Defaults for every operation, so that an object overrides only what it offers. callMethod holds
// the language's built-in functions.
class skExecutable : public skExecutableInterface {
public:
  int objectKind() const override { return 0; }
  int asInt() const override { return 0; }
  bool asBool() const override { return false; }
  char asChar() const override { return ' '; }
  skString asString() const override { return skString(); }
  float asFloat() const override { return 0.0f; }
  bool setField(const skString& name, const skString& attribute, const skValue& value) override;
  // Nonzero: while the object gives the same number, a name it refused in setField stays refused,
  // so a caller may skip asking again. A class whose setField refuses names on other grounds
  // returns 0 (the default: no promise).
  virtual unsigned long long fieldsStamp() const { return 0; }
  bool setElement(const skValue& index, const skString& attribute, const skValue& value) override;
  bool getField(const skString& name, const skString& attribute, skValue& value) override;
  bool getElement(const skValue& index, const skString& attribute, skValue& value) override;
  bool callMethod(const skString& name, const skArgumentList& arguments, skValue& result,
                  skCallContext& context) override;

  // The built-in functions callMethod offers: a name's number (0 for none), and a call by number
  // with its first two arguments (null where there are fewer), false when the function is not
  // called with a number of arguments it takes.
  static int builtinNamed(const skString& name);
  static bool callBuiltin(int builtin, unsigned count, const skValue* first, const skValue* second, skValue& result,
                          skCallContext& context);
  // What a built-in function called with count arguments reads of an object given as argument index:
  // 'i' its int, 'f' its float, 't' its text, or 0 (the object itself, or nothing).
  static char builtinReads(int builtin, unsigned count, unsigned index);

  bool equals(const skExecutableInterface* other) const override { return other == this; }
  skExecutableIterator* makeIterator() override { return nullptr; }
  skExecutableIterator* makeLabelIterator(const skString&) override { return nullptr; }
  skString getSourceText(const skString&) override { return skString(); }
  void listFields(skValueTable&) override {}
};
