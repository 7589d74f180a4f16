// Variable scopes: the name spaces in which scripts and expressions run.
//
// A scope holds what is declared at one level (variables, named value types,
// functions, classes and DLL declarations), points to its enclosing scope and
// lists the scopes nested in it. Neither link holds a reference: a scope lives
// while handles hold it, and its destructor unhooks it from both sides, so no
// scope ever points to a destroyed parent or child.
//
//   global scope (project) <-parent-- function scope <-parent-- object scope
//        children: [function scope]      children: [object scope]
//
// Every name comparison ignores case ("Total" is "TOTAL"). No lookup walks
// outward, except FindActionDefinition: walking outward is the callers' business.
// The database, row-group and browser contexts derive from this class.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResScopeChanges.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiString.h"
#include "core/XiValueType.h"

#include <cstdint>

class XiResElementWriter;

// The schema's definition handles (resources/XiResSchema.h): scopes keep two
// definitions without looking into them here.
class XiResKeywordImp;
class XiResBasePropertyImp;
class XiResCompositePropertyImp;
using XiResKeyword = XiHandle<XiResKeywordImp>;
using XiResBaseProperty = XiHandle<XiResBasePropertyImp, XiResKeyword>;
using XiResCompositeProperty = XiHandle<XiResCompositePropertyImp, XiResBaseProperty>;

//! One name a scope can see, for the name lists offered to the user.
class XiContextContentsImp : public XiImp {
  XI_ROOT_IDENTITY(XiContextContentsImp)
public:
  //! Kinds of entries.
  static constexpr int32_t kVariable = 1;
  static constexpr int32_t kFunction = 2;

  XiContextContentsImp(const XiString& name, int32_t kind) : name_(name), kind_(kind) {}
  ~XiContextContentsImp() override = default;

  const XiString& GetName() const { return name_; }
  int32_t GetKind() const { return kind_; }

private:
  XiString name_;  //!< the name as declared
  int32_t kind_;   //!< kVariable or kFunction
};

using XiContextContents = XiHandle<XiContextContentsImp>;
using XiContextContentsList = XiTypedArray<XiContextContents>;

class XiResVariableContextImp : public XiExprContextImp {
  XI_CHAINED_IDENTITY(XiResVariableContextImp, XiExprContextImp)
public:
  //! Mode 1, every list empty, no parent.
  XiResVariableContextImp();
  //! Shares the other's error sink, definitions, types and variables; clones
  //! its functions and copies its classes and DLL declarations. The copy has no
  //! parent, no children, no owner class and no calling scope.
  XiResVariableContextImp(const XiResVariableContextImp& other);
  XiResVariableContextImp& operator=(const XiResVariableContextImp&) = delete;
  ~XiResVariableContextImp() override;

  //! A new scope made by the copy constructor.
  XiHandle<XiExprContextImp> Clone() const override;
  //! Index of the first variable of the name in this scope's own list, or -1.
  virtual int32_t FindVariableIndex(const XiString& name) const;
  //! The lookup of name resolution. The flag asks the database and browser
  //! contexts to match the labels of access rows too; this scope ignores it.
  virtual int32_t FindVariableIndex(const XiString& name, bool useLabels) const;
  //! Adds clones of this scope's variables to the target (names it has already
  //! are skipped) and gives it this scope's owner class.
  virtual void CopyInto(XiResVariableContextImp& target) const;
  //! Initialises the plain variables first, then the Object variables, so an
  //! object's constructor code sees the plain variables with their values.
  virtual void InitialiseVariables();
  //! The parent's answer; the outermost scope answers true.
  virtual bool AskOutermost() const;
  //! Writes the variables as resource elements: per variable a 1003 composite
  //! with the name (1004) and the value (1028; arrays as 1041 and 1825
  //! elements; objects as their members' 1003 elements). False, and the rest
  //! left unwritten, at the first element the writer refuses; the variable's
  //! element is closed even then.
  virtual bool WriteVariables(XiResElementWriter& writer) const;
  //! Nothing here; the browser context enters itself in the application's list.
  virtual void Attach();
  //! Nothing here; the browser context leaves the application's list.
  virtual void Detach();
  //! Appends the names of the variables (kind 1) and functions (kind 2) not
  //! yet listed with that kind, then the parent's: inner names come first.
  virtual void CollectNames(XiContextContentsList& list) const;

  // Structure.
  //! Leaves the old parent's children, joins the new parent's and makes it the
  //! calling scope too. A parent that is this scope or lies inside it would
  //! close a cycle and is refused: nothing changes then.
  void SetParent(const XiResVariableContext& parent);
  void SetCallingScope(const XiResVariableContext& scope);
  //! Appends without a duplicate check.
  void AddChild(XiResVariableContextImp* child);
  //! Removes the first entry equal to the child; nothing when absent.
  void RemoveChild(XiResVariableContextImp* child);
  void SetActionsDefinition(const XiResCompositeProperty& definition);
  void SetDataTypeDefinition(const XiResCompositeProperty& definition);

  XiResVariableContextImp* GetParent() const { return parent_; }
  //! True when this scope and every scope above it keep the plain class's
  //! AskOutermost (by their dynamic type), so a question for pending input from
  //! here reaches nobody. The answer is remembered until some scope's parent changes.
  bool ChainIsPlain() const { return AskedScope() == nullptr; }
  //! The first scope from this one up whose class answers the question for
  //! pending input itself; null where every scope only passes it on. Asking
  //! it asks exactly what asking this scope would: the scopes below it only
  //! pass the question up. Remembered until some scope's parent changes (a
  //! scope that has children raises that count when destroyed, so the scope
  //! remembered is alive while the count stays).
  const XiResVariableContextImp* AskedScope() const {
    return askedGeneration_ == parentLinkGeneration_ ? askedScope_ : FindAskedScope();
  }
  XiResVariableContextImp* GetCallingScope() const { return callingScope_; }
  int32_t ChildCount() const { return children_.Count(); }
  XiResVariableContextImp* ChildAt(int32_t index) const { return children_.ValueAt(index); }
  const XiResCompositeProperty& GetActionsDefinition() const {
    return actionsDefinition_;
  }
  const XiResCompositeProperty& GetDataTypeDefinition() const {
    return dataTypeDefinition_;
  }
  XiResClassDefImp* GetOwnerClass() const { return ownerClass_; }
  void SetOwnerClass(XiResClassDefImp* ownerClass) { ownerClass_ = ownerClass; }
  bool GetDefinitionFlag() const { return definitionFlag_ != 0; }
  void SetDefinitionFlag(bool flag) { definitionFlag_ = flag ? 1 : 0; }

  // Declarations: an adding operation with the check refuses (false, nothing
  // added) a name this scope's own list of that kind holds already.
  //! The check goes through the virtual FindVariableIndex, so a subclass's
  //! lookup decides. An empty handle is refused.
  bool AddVariable(const XiResVariable& variable, bool noCheck = false);
  XiResVariable FindVariable(const XiString& name) const;
  //! Empty outside 0 to count - 1.
  XiResVariable GetVariableAt(int32_t index) const;
  //! The variable at the index read in place (no handle taken); null outside
  //! 0 to count - 1. Valid while the scope keeps it.
  XiResVariableImp* VariableInPlaceAt(int32_t index) const {
    return index < 0 || index >= variables_.Count() ? nullptr : variables_.SlotAt(index)->Get();
  }
  int32_t GetVariableCount() const { return variables_.Count(); }
  //! Removes the first variable of the name; nothing when none.
  void RemoveVariable(const XiString& name);

  bool AddType(const XiValueType& type, bool noCheck = false);
  int32_t FindTypeIndex(const XiString& name) const;
  XiValueType FindType(const XiString& name) const;
  int32_t GetTypeCount() const { return types_.Count(); }

  bool AddFunction(const XiResFunctionDef& function, bool noCheck = false);
  //! Counts every function added to any scope and every change a class
  //! notes of its own methods or bases: a method found by name stays the one
  //! to call for as long as the count stands.
  static uint64_t DeclarationGeneration() { return declarationGeneration_; }
  static void NoteDeclarationChange() {
    ++declarationGeneration_;
    NoteShapeChange(); // a member access may rest on a declaration
  }
  XiResFunctionDef FindFunction(const XiString& name) const;
  int32_t GetFunctionCount() const { return functions_.Count(); }
  XiResFunctionDef GetFunctionAt(int32_t index) const { return *functions_.SlotAt(index); }

  bool AddClass(const XiResClassDef& classDef, bool noCheck = false);
  XiResClassDef FindClass(const XiString& name) const;
  int32_t GetClassCount() const { return classes_.Count(); }
  XiResClassDef GetClassAt(int32_t index) const { return *classes_.SlotAt(index); }

  //! Refuses a declaration whose name is taken; otherwise appends it and adds
  //! its functions in order with the check. The first refused function ends it
  //! with false, keeping the declaration and the functions added so far.
  bool AddDllDeclaration(const XiResDllDeclaration& declaration);
  int32_t GetDllDeclarationCount() const { return dllDeclarations_.Count(); }
  XiResDllDeclaration GetDllDeclarationAt(int32_t index) const {
    return *dllDeclarations_.SlotAt(index);
  }

  // Other operations.
  //! The child definition of that name in this scope's actions definition,
  //! else in the parent's, and so on outward; empty when none has it. Defined
  //! in resources/XiResVariableContext.cpp, the layer that knows the schema.
  XiResBaseProperty FindActionDefinition(const XiString& name) const;
  //! Clear of every variable, in order.
  void ClearVariables();
  //! Copies the other scope's variables into this scope's, position by
  //! position, as far as both lists go.
  void CopyValuesFrom(const XiResVariableContextImp& other);
  //! The first non-zero comparison of the values position by position (deep:
  //! same type records, objects as objects); 0 when all are equal. Lists of
  //! different lengths do not compare (2).
  int32_t CompareVariables(const XiResVariableContextImp& other, int32_t nullMode) const;
  //! Passes the flag to the hold count of every object that a variable holds.
  void AdjustObjectHolds(bool flag);
  //! The storage sizes of the variables' types, summed (saturated to 32 bits).
  int32_t StorageSize() const;
  //! Makes the scope the parent of every function's own scope and passes it to
  //! every class, which applies this to its member scope.
  void PropagateToChildren(const XiResVariableContext& scope);

private:
  static inline uint64_t declarationGeneration_ = 1;
  //! The first variable of the name in this scope's own list, -1 when none.
  int32_t IndexOfVariable(const XiString& name) const;
  int32_t IndexOfFunction(const XiString& name) const;
  int32_t IndexOfClass(const XiString& name) const;
  int32_t IndexOfDllDeclaration(const XiString& name) const;
  //! True when the scope is this one or lies inside it (through parent links).
  bool IsWithin(const XiResVariableContextImp* scope) const;
  void InitialisePass(bool objects);

  XiTypedPtrArray<XiResVariableContextImp> children_{10};  //!< nested scopes, not counted
  XiResVariableContextImp* parent_ = nullptr;               //!< enclosing scope, not counted
  XiTypedArray<XiValueType> types_{10};                     //!< value types declared by name
  XiTypedArray<XiResVariable> variables_{10};               //!< in declaration order
  XiTypedArray<XiResFunctionDef> functions_{10};            //!< script, built-in and DLL functions
  XiTypedArray<XiResClassDef> classes_{10};                 //!< script classes
  XiTypedArray<XiResDllDeclaration> dllDeclarations_{10};   //!< declared libraries
  XiResCompositeProperty actionsDefinition_;   //!< children: the script statements
  XiResCompositeProperty dataTypeDefinition_;  //!< variable data types
  XiResClassDefImp* ownerClass_ = nullptr;                  //!< class whose member scope this is
  uint8_t definitionFlag_ = 0;                              //!< set on function and class scopes
  XiResVariableContextImp* callingScope_ = nullptr;         //!< scope this one was entered from
  //! AskedScope's walk up the parents; remembers its answer.
  const XiResVariableContextImp* FindAskedScope() const;

  //! Counts the changes of parent links anywhere in the process (scripts run
  //! on the main thread only): a remembered answer about a chain of scopes
  //! holds while the count stays.
  static inline uint64_t parentLinkGeneration_ = 1;
  //! The parent-link generation at which AskedScope last walked.
  mutable uint64_t askedGeneration_ = 0;
  //! AskedScope's answer at that generation.
  mutable const XiResVariableContextImp* askedScope_ = nullptr;
};
