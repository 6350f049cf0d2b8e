// The compiled form of a method: a flat list of instructions over the slots of a call frame. The
// first slots are the method's locals (numbered by its skLocalLayout), the rest are temporaries.
// skMethodCompiler builds it from the parse tree when the method first runs; skInterpreter runs it
// (skRunCompiled.cpp). Constructs the compiler leaves alone run as parse-tree fallbacks, so both
// forms share one frame and give the same results, errors, lines, traces and hook calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "simscript/skValue.h"

class skAssignStatementNode;
class skExpressionNode;
class skMethodDefinitionNode;
class skNameNode;
class skStatementNode;
class skTreeNode;
class skTreeNodeObject;

// Where an operand comes from. A local that is unset is looked up further (fields of self, then
// globals) through its name site, whose index the instruction carries: c for operand a, and x (or
// d for instructions whose x is a jump) for operand b.
namespace skOperand {
enum Kind : uint8_t { Temp = 0, Local = 1, Constant = 2 };
constexpr int Kinds = 3;
}  // namespace skOperand

// The opcodes. Arithmetic and ordered comparisons come in one opcode per pair of operand kinds: the
// first opcode + ka * 3 + kb.
//   Block            a block starts: the count of stop requests is checked
//   Stat             a statement starts: x line, b statement type, a enclosing blocks; the step hook
//                    is asked (flag StartsBlock: its block starts here too)
//   Line             x line (a while condition is evaluated on the line of the while)
//   EndBlock         a enclosing blocks, this one included; the step hook is told
//   Jump             to x (flag EndsBlock: the block of a enclosing blocks ends first)
//   JumpIfNot        A false: to x
//   JumpUnlessEqual  not (A == B): to x (A the case value of a switch, or an = condition)
//   JumpIfEqual      A == B: to x (a != condition)
//   Return           the result becomes A; x unwind entry
//   ReturnNone       x unwind entry
//   Break            x unwind entry
//   RunTree          a statement the tree walker runs: b statement index, x unwind entry
//   ForPrep          d: three slots holding start, end, step as ints; a loop variable slot; x past the loop
//   ForLoop          d, a as ForPrep; x the body; the body's block (c enclosing blocks) ends first
//                    (flag VariableCounts: slot a counts, not d; flag EntersStatement: the body
//                    starts with a Stat, which the loop does itself while no step hook is installed)
//   ForEachInit      a the iterated value's slot; b qualifier constant (flag HasQualifier); x past the loop
//   ForEachNext      the next item into loop variable slot a, else to x
//   ForEachEnd       a the iterated value's slot
//   CallResult       the method's result becomes temporary a (a call statement)
//   End
// Expressions write slot d:
//   Move, ToInt, Equals, NotEquals, Not, Negate (flag AsNumber on a Move whose value only arithmetic
//   or an ordered comparison reads; a field read's site says how its value is read)
//   Truth            d = A as a bool
//   AndJump          A false: d = false and to x
//   OrJump           A true: d = true and to x
//   Stringify        d = d as a string, when it holds an object
//   Concat           d = the texts of parts a .. a+b-1 joined
//   LoadSelf, LoadNull
//   GetField         d = A's field (x: field site)
//   GetFieldSelf     d = self's field (x: field site)
//   SetField         A's field (x: field site) = B (name site of B in d)
//   SetFieldSelf     self's field (x: field site) = A
//   CheckTarget      A must be an object for call site b, else the error, d = "" and to x
//   CallSelf         d = self.method(temporaries a .. a+b-1), x call site
//   CallObject       d = temporary a's method(temporaries b .. b+c-1), x call site
//   AssignLocal      the plain name of assign site x = A: a field of self, else the local in slot d
//   EvalTree         d = the expression x, evaluated by the tree walker
//   Pin              local a unset: its name site c is looked up now into d, which the instruction
//                    reading the site later gives (code runs in between; a set local cannot change)
//   Add .. MoreEqual, Divide, Mod  d = A op B
//   JumpUnlessLess .. MoreEqual    to x when A op B is false (name site of B in d)
#define SK_SINGLE_OPCODES(X)                                                                            \
  X(Block) X(Stat) X(Line) X(EndBlock) X(Jump) X(JumpIfNot) X(JumpUnlessEqual) X(JumpIfEqual) X(Return) \
  X(ReturnNone) X(Break) X(RunTree) X(ForPrep) X(ForLoop) X(ForEachInit) X(ForEachNext) X(ForEachEnd)    \
  X(CallResult) X(End) X(Move) X(ToInt) X(Equals) X(NotEquals) X(Not) X(Negate)         \
  X(Truth) X(AndJump) X(OrJump) X(Stringify) X(Concat) X(LoadSelf) X(LoadNull) X(GetField)               \
  X(GetFieldSelf) X(SetField) X(SetFieldSelf) X(CheckTarget) X(CallSelf) X(CallObject) X(AssignLocal)    \
  X(EvalTree) X(Pin)
#define SK_PAIRED_OPCODES(X)                                                                       \
  X(Add) X(Subtract) X(Mult) X(Less) X(More) X(LessEqual) X(MoreEqual) X(JumpUnlessLess)            \
  X(JumpUnlessMore) X(JumpUnlessLessEqual) X(JumpUnlessMoreEqual) X(Divide) X(Mod)

namespace skOp {
enum Code : uint8_t {
#define SK_SINGLE(name) name,
#define SK_PAIRED(name) name, name##Last = name + skOperand::Kinds * skOperand::Kinds - 1,
  SK_SINGLE_OPCODES(SK_SINGLE) SK_PAIRED_OPCODES(SK_PAIRED) Count
#undef SK_SINGLE
#undef SK_PAIRED
};
static_assert(Count <= 256, "opcodes are one byte");
}  // namespace skOp

struct skInstruction {
  skOp::Code op;
  uint8_t ka = skOperand::Temp, kb = skOperand::Temp;  // operand kinds of a and b
  uint8_t flags = 0;
  uint16_t d = 0, a = 0, b = 0, c = 0;
  int32_t x = 0;

  static constexpr uint8_t HasQualifier = 1;
  // A declined error leaves d as it was (the tree walker reuses one value for a for loop's bounds).
  static constexpr uint8_t KeepOnDecline = 2;
  static constexpr uint8_t StartsBlock = 4;
  static constexpr uint8_t EndsBlock = 8;
  // A Move or Pin whose value is only read as a number (by arithmetic or an ordered comparison): a
  // field of a plain tree-node object may give its number instead of its object.
  static constexpr uint8_t AsNumber = 16;
  // A Move of a plain name into argument b of the call instruction at x, whose other arguments are
  // literals or plain names: a field goes as its number when the method called takes it as one.
  static constexpr uint8_t FieldArgument = 32;
  // A ForLoop whose variable only the loop sets: the variable holds the count.
  static constexpr uint8_t VariableCounts = 64;
  // A ForLoop whose body starts with a statement mark (which also starts the body's block).
  static constexpr uint8_t EntersStatement = 128;
};

// The child that a field name finds among a plain tree-node object's children (null: none), kept
// while the node's children stamp stays the same (a stamp is unique to one node and its children).
struct skFieldCache {
  unsigned long long stamp = 0;
  skTreeNode* child = nullptr;
  // The label of the child found last (its text is the name): labels read from one file share their
  // text, so looking up by this one among the children of another node compares no characters.
  skString label;
};

// How a found field is read: as its object, or only as its number, its text or its int (what
// reading the object so gives); Argument: as what the method or built-in function called takes of it.
enum class skFieldReading : uint8_t { Object, Number, Text, Int, Argument };

// How a field given as a call's argument is read, as decided last for the object called, while its
// children and methods stamps stay the same (both are unique to it).
struct skArgumentReading {
  const skTreeNodeObject* object = nullptr;
  unsigned long long children = 0;
  unsigned long long methods = 0;
  skFieldReading reading = skFieldReading::Object;
};

// A plain name read: the local's slot, then (while unset) fields of self and globals.
struct skNameSite {
  const skNameNode* node;
  uint16_t scratch;  // holds the value found when the local is unset, until its instruction is done
  bool cached;       // the name is no field that tree-node objects answer themselves
  skFieldCache field;
  bool pinned = false;  // scratch holds what a Pin instruction found
  skArgumentReading argument = {};  // a FieldArgument move's
  // A field's text last found different from the text constant of its instruction (short texts
  // only: the site holds it).
  static constexpr unsigned DifferentTextLength = 64;
  skString differentText = skString();
};

// A field of an object, by name.
struct skFieldSite {
  const skNameNode* node;
  bool cached;
  // Number: only arithmetic or an ordered comparison reads the value; Text: only = or != with a text
  // constant, or a join; Argument: it is argument `argument` of the call instruction at `call`, whose
  // later arguments run no code.
  skFieldReading reading = skFieldReading::Object;
  skFieldCache field = {};
  int32_t call = -1;
  uint16_t argument = 0;
  skArgumentReading taken = {};
};

// `name = value` for a name with a local slot.
struct skAssignSite {
  skAssignStatementNode* node;
  bool cached;
  skFieldCache field;
  // The children stamp of the plain tree-node object self that last refused the name (never a
  // stamp before a refusal). A stamp belongs to one node in one state of its children, and such an
  // object refuses by its node's children alone, so any plain self showing this stamp refuses too.
  unsigned long long refusedStamp = ~0ull;
};

// A method called by name. A call site of a built-in function remembers the tree-node object it
// last found without a method of that name, and the object's children stamp then.
struct skCallSite {
  const skNameNode* node;
  int builtin;  // skExecutable::builtinNamed
  bool direct;  // a parsed method may be run without the object's callMethod ("enumerate" may not)
  char builtinReads;  // what the built-in function reads of a field given as first argument (skExecutable)
  const skTreeNodeObject* builtinFor = nullptr;
  unsigned long long builtinStamp = 0;
  // The method that a call run inside the dispatch loop found last: the object, its methods stamp
  // then, the parsed method with its compiled form, how many of the arguments its parameters take and
  // what the call's end releases.
  const skTreeNodeObject* loopFor = nullptr;
  unsigned long long loopStamp = 0;
  skMethodDefinitionNode* loopMethod = nullptr;
  const std::vector<uint16_t>* loopRelease = nullptr;
  uint16_t loopArguments = 0;
};

// One text joined by a Concat instruction.
struct skPart {
  uint8_t kind;
  uint16_t index;
  uint16_t site;  // the name site of a Local part
};

// How a statement that ends its blocks early leaves them: how many blocks enclose it (each is told
// afterBlock on the way out when a step hook is installed), how many of them a break leaves, and
// where the loop it breaks ends (-1: it leaves the method).
struct skUnwind {
  uint16_t blocks;
  uint16_t loopBlocks;
  int32_t loopExit;
};

class skCompiledMethod {
 public:
  // The most slots, sites or parts a compiled method may use: their numbers are 16-bit.
  static constexpr unsigned MaxIndex = 65535;

  unsigned slotCount = 0;
  unsigned localCount = 0;
  // The temporaries that can hold a text or an object when a call ends; the rest only ever hold
  // numbers, so a call's end leaves them as they are.
  std::vector<uint16_t> referenceTemps;
  // What a call's end releases: every local, then the referenceTemps.
  std::vector<uint16_t> releaseSlots;
  // The same for a call given every parameter: fewer when the method reads no name but them.
  std::vector<uint16_t> releaseWithParameters;
  bool hasForEach = false;
  std::vector<uint16_t> parameterSlots;  // the slot of each parameter, in order
  bool parametersInOrder = false;        // parameter i has slot i (no name is given twice)
  // Bit i: parameter i cannot tell a field's object from the field's number (skParameterUse.h).
  uint32_t numberParameters = 0;
  std::vector<skInstruction> code;
  std::vector<skValue> constants;
  std::vector<skNameSite> names;
  std::vector<skFieldSite> fields;
  std::vector<skCallSite> calls;
  std::vector<skPart> parts;
  std::vector<skAssignSite> assigns;
  std::vector<skExpressionNode*> expressions;  // run by the tree walker
  std::vector<skStatementNode*> statements;    // run by the tree walker
  std::vector<skUnwind> unwinds;
};
