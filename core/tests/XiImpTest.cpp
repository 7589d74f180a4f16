/*
 * Checks the class ids used for kind tests and the reference count that objects carry. The
 * identity macros decide how far a kind test travels: a root class answers for itself alone, while
 * a chained class passes the question on to the identity base it names, which may skip a C++ base.
 * A table runs the forms against each other. The other tests show that ids are numbered before
 * main and that copying an object never copies its count.
 */
#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A small class tree with every identity form:
//
//   Expr (root) <- Unary (chained to Expr) <- Convert (chained to Expr, skipping Unary)
//   Expr        <- Literal (root: a base test answers false)
//   Expr        <- Plain (no identity: answers as an Expr)
//   Field (root) <- BrField (chained) <- QueryField (chained to Field, skipping BrField)
class Expr : public XiImp {
  XI_ROOT_IDENTITY(Expr)
};
XI_DEFINE_IDENTITY(Expr)

class Unary : public Expr {
  XI_CHAINED_IDENTITY(Unary, Expr)
};
XI_DEFINE_IDENTITY(Unary)

class Convert : public Unary {
  // Names Expr although the C++ base is Unary, so a kind test for Unary is false on a Convert even
  // though the pointer would convert.
  XI_CHAINED_IDENTITY(Convert, Expr)
};
XI_DEFINE_IDENTITY(Convert)

class Literal : public Expr {
  // The root form ends the question here, so a Literal denies being an Expr.
  XI_ROOT_IDENTITY(Literal)
};
XI_DEFINE_IDENTITY(Literal)

class Plain : public Expr {};

class Field : public XiImp {
  XI_ROOT_IDENTITY(Field)
};
XI_DEFINE_IDENTITY(Field)

class BrField : public Field {
  XI_CHAINED_IDENTITY(BrField, Field)
};
XI_DEFINE_IDENTITY(BrField)

class QueryField : public BrField {
  XI_CHAINED_IDENTITY(QueryField, Field)
};
XI_DEFINE_IDENTITY(QueryField)

// Never made and never asked for its id before the test that checks it was
// numbered during static initialisation.
class NeverUsed : public XiImp {
  XI_ROOT_IDENTITY(NeverUsed)
};
XI_DEFINE_IDENTITY(NeverUsed)

std::vector<XiClassId> AllIds() {
  // NeverUsed is left out because listing it would ask for its id. Plain is left out because it
  // has none of its own and would repeat Expr's.
  return {Expr::StaticClassId(),  Unary::StaticClassId(),   Convert::StaticClassId(),
          Literal::StaticClassId(), Field::StaticClassId(), BrField::StaticClassId(),
          QueryField::StaticClassId()};
}

TEST(XiClassId, NumberedBeforeMainNonZeroAndUnique) {
  // Has to be read before NeverUsed is first asked; an id numbered on first use would then raise
  // the count and fail the next check.
  const uint32_t before = XiClassId::Count();
  const XiClassId neverUsed = NeverUsed::StaticClassId();
  EXPECT_EQ(XiClassId::Count(), before) << "the id was numbered on first use, not at start-up";
  EXPECT_NE(neverUsed.Word(), 0u);
  // An id given at start-up lies between 1 and the count taken above.
  EXPECT_LE(neverUsed.Word(), before);

  std::vector<XiClassId> ids = AllIds();
  ids.push_back(neverUsed);
  // The set drops duplicates, so equal sizes mean that the eight ids all differ.
  std::set<uint32_t> words;
  for (XiClassId id : ids) {
    EXPECT_NE(id.Word(), 0u);
    words.insert(id.Word());
  }
  EXPECT_EQ(words.size(), ids.size());
}

TEST(XiClassId, StableAcrossCalls) {
  EXPECT_TRUE(Expr::StaticClassId().Equals(Expr::StaticClassId()));
  EXPECT_FALSE(Expr::StaticClassId().Equals(Unary::StaticClassId()));
}

struct KindCase {
  const char* what;
  // Points at a local variable of the test, so no handle may take it: releasing the last reference
  // would delete an object on the stack.
  XiImp* object;
  XiClassId tested;
  bool expected;
};

TEST(XiImp, KindTestFollowsEachIdentityForm) {
  Expr expr;
  Unary unary;
  Convert convert;
  Literal literal;
  Plain plain;
  BrField brField;
  QueryField queryField;
  const KindCase cases[] = {
      {"root answers for itself", &expr, Expr::StaticClassId(), true},
      {"root ignores a subclass id", &expr, Unary::StaticClassId(), false},
      {"chained answers for itself", &unary, Unary::StaticClassId(), true},
      {"chained answers for its base", &unary, Expr::StaticClassId(), true},
      {"skipping chain answers for its identity base", &convert, Expr::StaticClassId(), true},
      {"skipping chain ignores the skipped level", &convert, Unary::StaticClassId(), false},
      {"root subclass ignores its base", &literal, Expr::StaticClassId(), false},
      {"no identity answers as its base", &plain, Expr::StaticClassId(), true},
      {"chained field answers for its base", &brField, Field::StaticClassId(), true},
      {"query field answers for the field", &queryField, Field::StaticClassId(), true},
      {"query field ignores the skipped field", &queryField, BrField::StaticClassId(), false},
      {"unrelated trees never match", &queryField, Expr::StaticClassId(), false},
  };
  // The call goes through the base pointer, so the answer comes from the object's own class and
  // not from the static type.
  for (const KindCase& c : cases)
    EXPECT_EQ(c.object->IsKindOf(c.tested), c.expected) << c.what;
}

TEST(XiImp, OwnClassIdIsAlwaysAKind) {
  Expr expr;
  Unary unary;
  Convert convert;
  Literal literal;
  Plain plain;
  QueryField queryField;
  for (XiImp* object : std::vector<XiImp*>{&expr, &unary, &convert, &literal, &plain, &queryField})
    EXPECT_TRUE(object->IsKindOf(object->ClassId()));
  // Without an identity macro the class inherits both the id and the answers of Expr.
  EXPECT_TRUE(plain.ClassId().Equals(Expr::StaticClassId()));
  EXPECT_TRUE(convert.ClassId().Equals(Convert::StaticClassId()));
}

TEST(XiImp, CopyStartsWithCountZero) {
  XiHandle<Unary> held(new Unary);
  XiHandle<Unary> second = held;
  ASSERT_EQ(held->ReferenceCount(), 2);

  // The source has two holders. A copy that took over that count would wait for two releases that
  // never come.
  Unary copy(*held);
  EXPECT_EQ(copy.ReferenceCount(), 0);

  XiHandle<Unary> assignedHolder(new Unary);
  *assignedHolder = *held;
  EXPECT_EQ(assignedHolder->ReferenceCount(), 1) << "assignment must keep the target's own count";
  EXPECT_EQ(held->ReferenceCount(), 2);
}

TEST(XiImp, NewObjectBelongsToNobody) {
  Expr* object = new Expr;
  // A new object starts at zero, so it is freed by counting only once a handle has taken it.
  EXPECT_EQ(object->ReferenceCount(), 0);
  XiHandle<Expr> handle(object);
  EXPECT_EQ(object->ReferenceCount(), 1);
}

} // namespace
