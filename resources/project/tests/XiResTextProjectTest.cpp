// Text-form projects end to end: a project carrying its own string tables
// reads a text script definition into its schema, its resources are read
// only when first asked for, and a project goes from the text form to the
// binary form and back without losing anything.
#include "resources/project/XiResProject.h"

#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResource.h"
#include "resources/nodes/XiResNode.h"
#include "resources/project/XiResBuiltinSchemas.h"
#include "script/expr/XiExprStartup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace xirestextprojecttest {

namespace {

// The words of the script-definition language, as the project's string
// table spells them.
constexpr const char* kStringTable = "String {\n Id( 500 )\n Text( \"Property\" )\n}\n"
                                     "String {\n Id( 501 )\n Text( \"Name\" )\n}\n"
                                     "String {\n Id( 502 )\n Text( \"Id\" )\n}\n"
                                     "String {\n Id( 503 )\n Text( \"Type\" )\n}\n"
                                     "String {\n Id( 509 )\n Text( \"Composite\" )\n}\n"
                                     "String {\n Id( 512 )\n Text( \"Number\" )\n}\n"
                                     "String {\n Id( 513 )\n Text( \"Text\" )\n}\n"
                                     "String {\n Id( 522 )\n Text( \"Version\" )\n}\n";

// A Form (60) holding Caption (5, string) and Width (6, long).
constexpr const char* kDefinition = "Version( \"1.0\" )\n"
                                    "Property {\n"
                                    "  Name( Form )\n  Id( 60 )\n  Type( Composite )\n"
                                    "  Property {\n    Name( Caption )\n    Id( 5 )\n"
                                    "    Type( Text )\n  }\n"
                                    "  Property {\n    Name( Width )\n    Id( 6 )\n"
                                    "    Type( Number )\n  }\n"
                                    "}\n";

// Must equal the Id( 60 ) in kDefinition, because the tests ask for resources by this number and
// compare it with the id read from the definition.
constexpr int32_t kFormId = 60;

// Builds a descriptor of three resources: the string table, Main and Other. The definition's name
// is pasted between quotes without escaping, so it must hold neither quotes nor back slashes.
std::string Descriptor(const std::string& definition) {
  return "StringResource {\n Name( Strings )\n FileName( \"strings.res\" )\n ResourceType( Strings )\n}\n"
         "ScriptDefinition( \"" +
         definition +
         "\" )\n"
         "Resource {\n Name( Main )\n FileName( \"main.res\" )\n ResourceType( Form )\n}\n"
         "Resource {\n Name( Other )\n FileName( \"other.res\" )\n ResourceType( Form )\n}\n";
}

//! The text as the text form writes it: two spaces of indentation, CR LF.
std::string AsWritten(const std::string& text) {
  // Turns "String {\n Id( 7 )\n" into "String {\r\n  Id( 7 )\r\n". One space is added after a line
  // break that a space follows, so the result fits input that nests one level deep with a single
  // space.
  std::string result;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n') {
      result += text[at];
      continue;
    }
    result += "\r\n";
    // A text that ends in a line break has no next character, so the bound is tested before
    // looking ahead.
    if (at + 1 < text.size() && text[at + 1] == ' ')
      result += ' ';
  }
  return result;
}

// The file is opened without text translation, so the CR LF pairs the tests compare are kept. A
// file that cannot be opened gives an empty array, which then shows up as a mismatch with the
// expected text.
QByteArray ReadFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins the entries in index order, one to a line. Most callers stream it after an assertion,
// where it runs only on failure and so shows the sink as it stands at that moment.
std::string Messages(const XiErrorGroup& group) {
  std::string text;
  for (int32_t index = 0; index < group->EntryCount(); ++index)
    text += std::string(group->EntryAt(index)->GetMessage().GetText()) + "\n";
  return text;
}

// Gives each test its own directory and one error sink that every project of the test reports
// into. Reports stay in the sink until it is cleared, and the string tables live in a catalogue
// shared by the whole process, so a test that opens several projects clears both when it needs a
// fresh start.
class XiResTextProjectTest : public ::testing::Test {
protected:
  // Runs once per suite, and the derived suite inherits it, so the installation is done twice when
  // both suites run in one process and must bear being repeated.
  static void SetUpTestSuite() { InstallExprNodeMakers(); }

  // Clearing first keeps tables left by other suites from supplying words a test expects its own
  // project to bring. If the directory is not valid, the fatal assertion keeps the test body from
  // running.
  void SetUp() override {
    ClearStringTables();
    ASSERT_TRUE(dir.isValid());
  }
  // The catalogue's tables read their texts from files of this test's directory.
  void TearDown() override { ClearStringTables(); }

  // The name may contain a sub-directory, as "sub/form.defs" does, but nothing here creates one.
  std::string Path(const std::string& name) const {
    return dir.path().toStdString() + "/" + name;
  }

  // Truncating matters because tests rewrite files: a shorter text must leave no tail of the
  // longer one. The file is closed on return, so a project opened next sees the full text. A
  // failed assertion leaves this helper only, and the calling test goes on.
  void Write(const std::string& name, const std::string& text) const {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())),
              static_cast<qint64>(text.size()));
  }

  //! t.krp naming the definition, with the string table and the definition's file.
  void WriteProject(const std::string& definition, const std::string& definitionFile) {
    // Leaves main.res and other.res unwritten on purpose: a project must open without them, and
    // tests that read those resources write the files themselves.
    Write("strings.res", kStringTable);
    Write(definitionFile, kDefinition);
    Write("t.krp", Descriptor(definition));
  }

  // Opens an existing project. Failures land in the sink and a usable object is returned either
  // way, so callers look at the sink right after opening. The first of the two fixed flags asks
  // for write access; the read-only case in the last test passes false there.
  XiResProject Open(const std::string& name, bool schemaMode = false) {
    return XiResProject(new XiResProjectImp(XiString(Path(name).c_str()), sink, XiString(),
                                            XiString(), XiResVariableContext(), true, true,
                                            schemaMode));
  }

  //! The value of the resource's element of the id; "" when it has none.
  static std::string ElementText(const XiResource& resource, int32_t id) {
    // Next() moves the resource's own cursor even though the handle is const, so a second search
    // on the same resource would go on from where the first stopped. Callers therefore fetch a new
    // resource for each lookup.
    while (resource.IsSet() && resource->Next()) {
      // Id 6 is Width, the one numeric element of the test definition, so it is read as a long:
      // Width( 120 ) gives "120". Other ids are read as strings.
      if (resource->GetPropertyId() == id)
        return id == 6 ? std::to_string(resource->GetLong()) : resource->GetString().GetText();
    }
    return "";
  }

  // Asks by name, id and type name together, and goes back to the project on each call, which the
  // test of repeated reading relies on.
  XiResource Main(const XiResProject& project) {
    return project->GetResource(XiString("Main"), kFormId, XiString("Form"), false);
  }

  // Deletes the directory with its files on destruction. It is declared before the sink and so
  // outlives it.
  QTemporaryDir dir;
  XiErrorGroup sink{new XiErrorGroupImp(0)};
};

TEST_F(XiResTextProjectTest, TextScriptDefinitionFillsTheSchema) {
  // Write() creates no directories, so the one used by the second row must exist before the loop.
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  const struct {
    const char* definition; // as the descriptor names it
    const char* file;       // the file that holds it
  } cases[] = {
      {"defs.krr", "defs.krr"},        // named in full
      {"sub/form.defs", "sub/form.defs"},
      {"base", "base.krr"},            // no base.krb: the ".krr" fallback
      {"base.krb", "base.krr"},        // ".krb" is cut, then the fallback
      {"base.KRB", "base.KRB"},        // the extension counts case: a text file
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.definition);
    // A catalogue that already holds a table takes no more, so without this the words of the first
    // row would serve the later ones and hide a table that was not loaded. The sink is emptied for
    // the same reason: an old report would fail a good row.
    ClearStringTables();
    sink->Clear();
    WriteProject(row.definition, row.file);
    const XiResProject project = Open("t.krp");
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
    // The project keeps the name as the descriptor spells it, not the file it led to: "base" stays
    // "base" although base.krr was read.
    EXPECT_STREQ(project->GetScriptDefinition().GetText(), row.definition);
    EXPECT_STREQ(project->GetScriptDefinitionVersion().GetText(), "1.0");
    // The definition spells the name "Form", so finding it as "form" shows that schema names are
    // looked up without regard to case, unlike the file extension in the last row.
    const XiResBaseProperty form = project->GetSchema()->FindChild(XiString("form"), nullptr);
    ASSERT_TRUE(form.IsSet());
    EXPECT_EQ(form->GetId(), kFormId);
    ASSERT_EQ(form->GetKind(), XiResKind::Composite);
    const XiResBaseProperty width =
        XiResCompositeProperty::Cast(form)->FindChild(XiString("Width"), nullptr);
    ASSERT_TRUE(width.IsSet());
    // The word "Number", string 512 of the table, stands for the long kind.
    EXPECT_EQ(width->GetKind(), XiResKind::Long);
    // The resources are typed by the definition just read.
    XiResBaseProperty definition;
    // Main has no file here, so its type comes from the descriptor's ResourceType( Form ) matched
    // against the schema, without reading the resource.
    ASSERT_TRUE(project->FindResourceDefinition(XiString("Main"), definition));
    EXPECT_EQ(definition->GetId(), kFormId);
    // Rows must not find each other's files. A base.krr left by the fourth row, for example, could
    // satisfy the fifth through the fallback and hide a failure to read base.KRB.
    QFile::remove(QString::fromStdString(Path(row.file)));
  }
}

TEST_F(XiResTextProjectTest, LoadScriptDefinitionAddsToAnOpenProject) {
  WriteProject("defs.krr", "defs.krr");
  const XiResProject project = Open("t.krp");
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  // The file lies in the test's directory and is then loaded by its bare name, so the name has to
  // be resolved against the project's directory.
  Write("more.krr", "Version( \"1.0\" )\n"
                    "Property {\n  Name( Label )\n  Id( 61 )\n  Type( Composite )\n}\n");
  ASSERT_TRUE(project->LoadScriptDefinition(XiString("more.krr")));
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  // The earlier definition must still be there: loading adds to the schema and does not replace
  // it.
  EXPECT_TRUE(project->GetSchema()->FindChild(XiString("Form"), nullptr).IsSet());
  EXPECT_TRUE(project->GetSchema()->FindChild(XiString("Label"), nullptr).IsSet());
  // A missing text definition cannot be opened.
  EXPECT_FALSE(project->LoadScriptDefinition(XiString("gone.krr")));
  // A name with its full extension fails at opening the file, code 102. A name that matches no
  // file while a project opens is reported with 101 instead.
  EXPECT_EQ(sink->GetCode(), 102);
}

// Additions to an existing composite: the definitions join the composite the
// name child names; after a name that names no composite (603) they are
// dropped. (The text form orders the name child first, by its schema
// position; a name after the definitions is shown with the binary form.)
TEST_F(XiResTextProjectTest, AdditionsJoinTheCompositeTheyName) {
  WriteProject("defs.krr", "defs.krr");
  // Replaces the table just written and must come before the project is opened, since the words
  // are taken in at that point. Strings 507 and 508 supply the two words that more.krr uses beyond
  // the basic ones.
  Write("strings.res", std::string(kStringTable) + "String {\n Id( 507 )\n Text( \"Extend\" )\n}\n" +
                           "String {\n Id( 508 )\n Text( \"Target\" )\n}\n");
  const XiResProject project = Open("t.krp");
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  // Yields one numeric property indented for use inside a block; property("Height", 7) gives Name(
  // Height ), Id( 7 ) and Type( Number ).
  const auto property = [](const char* name, int id) {
    return std::string("  Property {\n    Name( ") + name + " )\n    Id( " + std::to_string(id) +
           " )\n    Type( Number )\n  }\n";
  };
  Write("more.krr", "Version( \"1.0\" )\n"
                    "Extend {\n  Target( Form )\n" + property("Height", 7) + "}\n"
                    "Extend {\n  Target( Nowhere )\n" + property("Lost", 9) + "}\n");
  // The load counts as successful although its second block is dropped. The sink is what tells the
  // caller about the loss.
  ASSERT_TRUE(project->LoadScriptDefinition(XiString("more.krr")));
  const XiResCompositeProperty form =
      XiResCompositeProperty::Cast(project->GetSchema()->FindChild(XiString("Form"), nullptr));
  ASSERT_TRUE(form.IsSet());
  const XiResBaseProperty height = form->FindChild(XiString("Height"), nullptr);
  ASSERT_TRUE(height.IsSet());
  EXPECT_EQ(height->GetId(), 7);
  EXPECT_EQ(height->GetKind(), XiResKind::Long);
  // Lost must turn up neither in the composite handled just before it nor at the top level of the
  // schema.
  EXPECT_FALSE(form->FindChild(XiString("Lost"), nullptr).IsSet());
  EXPECT_FALSE(project->GetSchema()->FindChild(XiString("Lost"), nullptr).IsSet());
  // One dropped block makes exactly one report, and the block that was joined makes none.
  ASSERT_EQ(sink->EntryCount(), 1) << Messages(sink);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 101);
  // The test's table has no text for id 603, so the message carries the number in its place.
  EXPECT_NE(Messages(sink).find("String #603"), std::string::npos) << Messages(sink);
}

// An error already in the project's sink, whoever reported it, fails the
// load of a text definition, which is then not read.
TEST_F(XiResTextProjectTest, APendingErrorFailsTheLoadOfATextDefinition) {
  WriteProject("defs.krr", "defs.krr");
  const XiResProject project = Open("t.krp");
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  // This is the same text that loads without trouble in the test of adding to an open project, so
  // the pending report is the one thing that can make the load fail here.
  Write("more.krr", "Version( \"1.0\" )\n"
                    "Property {\n  Name( Label )\n  Id( 61 )\n  Type( Composite )\n}\n");
  (void)sink->Report(101, XiString("an earlier element"));
  EXPECT_FALSE(project->LoadScriptDefinition(XiString("more.krr")));
  EXPECT_FALSE(project->GetSchema()->FindChild(XiString("Label"), nullptr).IsSet());
}

// A text project's descriptor names each resource by the file name it was
// added with (back slashes made forward), not where the file lies, and
// carries none of the binary form's fields.
TEST_F(XiResTextProjectTest, SavedDescriptorNamesTheAddedFileNameAndNoBinaryFields) {
  WriteProject("defs.krr", "defs.krr");
  {
    const XiResProject project = Open("t.krp");
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
    // The C++ literal "sub\\r.res" is the path sub\r.res with one back slash. The last argument,
    // "forms", is the directory the resource is kept in, which the saved descriptor must not show.
    ASSERT_TRUE(project->AddResource(XiString("Sub"), XiString("sub\\r.res"), XiString("Form"), false,
                                     XiString("wizard"), XiString("forms")));
    ASSERT_TRUE(project->AddResource(XiString("Plain"), XiString("p.res"), XiString("Form"), false,
                                     XiString(), XiString()));
    // The comment and the result are given so that the saved text has something to leave out; the
    // final loop checks that neither field is written.
    ASSERT_TRUE(project->AddResourceById(XiString("ById"), XiString("b.res"), kFormId, false,
                                         XiString("a comment"), XiString("a result")));
    // The project already holds the three resources of its descriptor, so the added ones are
    // located by name and not by a fixed index.
    const XiResResourceList& resources = project->GetResources();
    const int32_t sub = project->IndexOfResource(XiString("Sub"));
    const int32_t plain = project->IndexOfResource(XiString("Plain"));
    ASSERT_GE(sub, 0);
    ASSERT_GE(plain, 0);
    // A directory is stored with a closing slash, "forms" becoming "forms/", while an empty one
    // stays empty and does not turn into "/".
    EXPECT_STREQ(resources.At(sub).directory.GetText(), "forms/");
    EXPECT_STREQ(resources.At(plain).directory.GetText(), "");
    ASSERT_TRUE(project->Save());
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
  }
  const std::string descriptor = ReadFile(Path("t.krp")).toStdString();
  // FileName is "sub/r.res", without "forms/". GeneratedBy appears because a generator was given;
  // the block of Plain, added with an empty one, must close right after its type.
  EXPECT_NE(descriptor.find("Resource {\r\n  Name( Sub )\r\n  FileName( \"sub/r.res\" )\r\n"
                            "  ResourceType( Form )\r\n  GeneratedBy( wizard )\r\n}\r\n"),
            std::string::npos)
      << descriptor;
  EXPECT_NE(descriptor.find("Resource {\r\n  Name( Plain )\r\n  FileName( \"p.res\" )\r\n"
                            "  ResourceType( Form )\r\n}\r\n"),
            std::string::npos)
      << descriptor;
  // Each word is searched for in the whole descriptor with case counted, so the names and files
  // used in this test must not contain any of them. The spelling "ProperyId" is the one looked
  // for.
  for (const char* binaryOnly : {"Offset", "Timestamp", "ProperyId", "Comment", "ResultType"})
    EXPECT_EQ(descriptor.find(binaryOnly), std::string::npos) << binaryOnly << " in\n" << descriptor;
}

TEST_F(XiResTextProjectTest, DefinitionWordsNeedTheProjectsStringTables) {
  Write("defs.krr", kDefinition);
  // The descriptor names a definition that can be read but no StringResource, so the catalogue
  // stays empty and words such as "Property" mean nothing.
  Write("t.krp", "ScriptDefinition( \"defs.krr\" )\n");
  const XiResProject project = Open("t.krp");
  // Without the tables the words are unknown: every element is reported.
  EXPECT_EQ(sink->GetCode(), 101);
  // The project object still exists after the errors; its schema just lacks the definition.
  EXPECT_FALSE(project->GetSchema()->FindChild(XiString("Form"), nullptr).IsSet());
}

TEST_F(XiResTextProjectTest, TheStringTablesAreTakenOnlyIntoAnEmptyCatalogue) {
  // Id 9000 serves as a marker: its text can be found only if this very table was taken in.
  Write("strings.res", std::string(kStringTable) + "String {\n Id( 9000 )\n Text( \"first table\" )\n}\n");
  Write("defs.krr", kDefinition);
  Write("main.res", "");
  Write("t.krp", "StringResource {\n Name( Strings )\n FileName( \"strings.res\" )\n ResourceType( Strings )\n}\n"
                 "ScriptDefinition( \"defs.krr\" )\n"
                 "Resource {\n Name( Main )\n FileName( \"main.res\" )\n ResourceType( Form )\n}\n");
  const XiResProject project = Open("t.krp");
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  // The string table counts as a resource, beside Main.
  ASSERT_EQ(project->GetResources().Count(), 2);

  // Opening already filled the catalogue. Emptying it afterwards lets the explicit call be seen to
  // fill it again from the open project.
  ClearStringTables();
  project->AddProjectStringTables();
  XiString text;
  EXPECT_STREQ(GetString(text, 9000).GetText(), "first table");
  const int32_t tables = XiStringTableList::Catalogue().Count();
  EXPECT_EQ(tables, 1);
  // The second call finds one table in place and must leave the count at 1, or repeated calls
  // would pile up copies.
  project->AddProjectStringTables();
  EXPECT_EQ(XiStringTableList::Catalogue().Count(), tables) << "a catalogue that holds a table takes no more";
}

// The top level is read in the schema's order: every StringResource before
// the ScriptDefinition, which needs their words, and before every Resource.
TEST_F(XiResTextProjectTest, StringTablesAreReadBeforeTheDefinitionWhereverTheyStand) {
  Write("strings.res", kStringTable);
  Write("defs.krr", kDefinition);
  Write("main.res", "");
  // The StringResource stands last here. Read in file order, the definition would meet unknown
  // words and be reported.
  Write("t.krp", "ScriptDefinition( \"defs.krr\" )\n"
                 "Resource {\n Name( Main )\n FileName( \"main.res\" )\n ResourceType( Form )\n}\n"
                 "StringResource {\n Name( Strings )\n FileName( \"strings.res\" )\n ResourceType( Strings )\n}\n");
  ClearStringTables();
  const XiResProject project = Open("t.krp");
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  EXPECT_TRUE(project->GetSchema()->FindChild(XiString("Form"), nullptr).IsSet());
  const XiResResourceList& resources = project->GetResources();
  ASSERT_EQ(resources.Count(), 2);
  // The list follows the order of reading, not that of the file: Strings comes first although Main
  // stands above it in the descriptor.
  EXPECT_STREQ(resources.At(0).name.GetText(), "Strings");
  EXPECT_STREQ(resources.At(1).name.GetText(), "Main");
}

TEST_F(XiResTextProjectTest, MissingDefinitionIsReported) {
  Write("strings.res", kStringTable);
  // "nothere" has no extension, so the search also tries the fallback name before it gives up. The
  // message must quote the name as the descriptor has it.
  Write("t.krp", Descriptor("nothere"));
  const XiResProject project = Open("t.krp");
  EXPECT_EQ(sink->GetCode(), 101);
  EXPECT_NE(Messages(sink).find("Could not find script definition 'nothere'."), std::string::npos)
      << Messages(sink);
}

// Two programs may read one text descriptor at once (the build makes the
// sample's binary form and its database from it side by side): opening it
// takes no lock, so a descriptor another opener holds locked still opens.
TEST_F(XiResTextProjectTest, ATextDescriptorOpensWhileAnotherOpenerHoldsItLocked) {
  WriteProject("defs.krr", "defs.krr");
  // A flock belongs to the open file description, so this descriptor conflicts with a lock taken
  // through any other open of the file, even in the same process. That lets one process play both
  // programs.
  const int other = ::open(Path("t.krp").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // The lock is held for the whole of the opening and let go only afterwards by the close.
  const XiResProject project = Open("t.krp");
  ::close(other);
  EXPECT_FALSE(sink.HasError()) << Messages(sink);
  EXPECT_EQ(project->GetResourceCount(), 3);
}

TEST_F(XiResTextProjectTest, ResourceFileIsReadOnlyWhenFirstAskedFor) {
  WriteProject("defs.krr", "defs.krr");
  // Neither resource file exists while the project opens.
  const XiResProject project = Open("t.krp");
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  ASSERT_EQ(project->GetResourceCount(), 3);
  // Written only after the project is open, so the text found next cannot have been read during
  // opening.
  Write("main.res", "Caption( \"first\" )\nWidth( 1 )\n");
  EXPECT_EQ(ElementText(Main(project), 5), "first");
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  // Every request reads the file again.
  Write("main.res", "Caption( \"second\" )\nWidth( 2 )\n");
  EXPECT_EQ(ElementText(Main(project), 5), "second");
  // A file still missing is reported when its resource is asked for.
  EXPECT_FALSE(project->GetResource(XiString("Other"), kFormId, XiString("Form"), false).IsSet());
  // The failed open of the resource's file gives the same code as a missing text definition.
  EXPECT_EQ(sink->GetCode(), 102);
}

TEST_F(XiResTextProjectTest, AReportHeldFromEarlierStopsNoLaterResource) {
  WriteProject("defs.krr", "defs.krr");
  const XiResProject project = Open("t.krp");
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  // The missing file is reported and the report stays in the sink.
  EXPECT_FALSE(project->GetResource(XiString("Other"), kFormId, XiString("Form"), false).IsSet());
  // The sink is deliberately not cleared from here on. Reading a resource must succeed on its own
  // merits, in contrast to loading a text definition, which a pending report stops.
  ASSERT_TRUE(sink.HasError());
  Write("main.res", "Caption( \"read\" )\n");
  EXPECT_EQ(ElementText(Main(project), 5), "read");
  // The opposite case: with a report already held, a file that is still missing must fail again
  // and not pass for read.
  EXPECT_FALSE(project->GetResource(XiString("Other"), kFormId, XiString("Form"), false).IsSet());
}

TEST_F(XiResTextProjectTest, ProjectGoesToTheBinaryFormAndBack) {
  WriteProject("defs.krr", "defs.krr");
  // In the file this is Caption( "Hello \"you\"\n" ), with the quotes and the line break escaped,
  // so the round trip has to decode and encode both. The negative width in other.res covers the
  // sign.
  Write("main.res", "Caption( \"Hello \\\"you\\\"\\n\" )\nWidth( 120 )\n");
  Write("other.res", "Width( -5 )\n");
  const struct {
    const char* name;
    bool isStringTable;
    const char* file; // in the project written back
  } resources[] = {{"Strings", true, "b_strings.res"},
                   {"Main", false, "b_main.res"},
                   {"Other", false, "b_other.res"}};
  {
    const XiResProject text = Open("t.krp");
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
    // This constructor starts a new project. Its last argument chooses the form, 1 for binary and
    // 0 for text, and the definition's name and version are handed in, to be saved with the
    // project.
    const XiResProject binary(new XiResProjectImp(XiString(Path("p.krb").c_str()), sink,
                                                  XiString(), XiString("defs.krr"), XiString(),
                                                  XiString("1.0"), 1));
    for (const auto& row : resources) {
      // Id 0 with an empty type name asks for the resource whatever its type, which lets one call
      // serve the string table and the forms alike.
      const XiResource resource = text->GetResource(XiString(row.name), 0, XiString(), false);
      ASSERT_TRUE(resource.IsSet()) << Messages(sink);
      // No file name is given, since the binary project keeps its resources inside its own file.
      // The string table is added by id 0 with the string-table flag set, the forms by the name of
      // their type.
      ASSERT_TRUE(row.isStringTable
                      ? binary->AddResourceById(XiString(row.name), XiString(), 0, true,
                                                XiString(), XiString())
                      : binary->AddResource(XiString(row.name), XiString(), XiString("Form"),
                                            false, XiString(), XiString()));
      // Each resource is entered in the project first and its node tree written under the same
      // name next; Save() follows once all three are in.
      ASSERT_TRUE(binary->WriteResource(XiString(row.name), resource->GetRoot(), XiString("T"),
                                        false));
    }
    ASSERT_TRUE(binary->Save()) << Messages(sink);
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
  }
  // The binary project carries its own string table for the definition's words.
  ClearStringTables();
  {
    // Schema mode matches the stored records to the schema's definitions.
    const XiResProject binary = Open("p.krb", true);
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
    ASSERT_TRUE(binary->IsBinary());
    ASSERT_EQ(binary->GetResourceCount(), 3);
    // The way back: the last argument is 0, so each resource now needs a file name of its own,
    // taken from the third column of the table.
    const XiResProject back(new XiResProjectImp(XiString(Path("b.krp").c_str()), sink,
                                                XiString(), XiString("defs.krr"), XiString(),
                                                XiString("1.0"), 0));
    for (const auto& row : resources) {
      const XiResource resource = binary->GetResource(XiString(row.name), 0, XiString(), false);
      ASSERT_TRUE(resource.IsSet()) << Messages(sink);
      ASSERT_TRUE(back->AddResource(XiString(row.name), XiString(row.file),
                                    XiString(row.isStringTable ? "Strings" : "Form"),
                                    row.isStringTable, XiString(), XiString()));
      ASSERT_TRUE(back->WriteResource(XiString(row.name), resource->GetRoot(), XiString(),
                                      false));
    }
    ASSERT_TRUE(back->Save());
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
  }
  // The escapes must come out as they went in: the \n is still two characters inside the quotes,
  // while the real line ends have become CR LF.
  EXPECT_EQ(ReadFile(Path("b_main.res")).toStdString(),
            "Caption( \"Hello \\\"you\\\"\\n\" )\r\nWidth( 120 )\r\n");
  EXPECT_EQ(ReadFile(Path("b_other.res")).toStdString(), "Width( -5 )\r\n");
  EXPECT_EQ(ReadFile(Path("b_strings.res")).toStdString(), AsWritten(kStringTable));
  // Compared as a whole, so a stray field or a changed order fails too. The Version line was not
  // in the first descriptor; it comes from the "1.0" passed to the constructor.
  EXPECT_EQ(ReadFile(Path("b.krp")).toStdString(),
            "StringResource {\r\n  Name( Strings )\r\n  FileName( \"b_strings.res\" )\r\n"
            "  ResourceType( Strings )\r\n}\r\n"
            "ScriptDefinition( \"defs.krr\" )\r\nVersion( \"1.0\" )\r\n"
            "Resource {\r\n  Name( Main )\r\n  FileName( \"b_main.res\" )\r\n"
            "  ResourceType( Form )\r\n}\r\n"
            "Resource {\r\n  Name( Other )\r\n  FileName( \"b_other.res\" )\r\n"
            "  ResourceType( Form )\r\n}\r\n");
  // The project written back opens as the first did.
  ClearStringTables();
  const XiResProject reopened = Open("b.krp");
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  // Reads Width as a number through the reopened schema, which shows that the saved descriptor
  // still leads to the definition and to b_main.res.
  EXPECT_EQ(ElementText(reopened->GetResource(XiString("Main"), kFormId, XiString(), false), 6),
            "120");
}

//! A binary project whose string table holds id 7 with an expression as its
//! Text and id 8 with a plain string.
class BinaryStringTableTest : public XiResTextProjectTest {
protected:
  // Builds the node tree by hand and saves it as s.krb. The project is local, so it is closed on
  // return and the file is free for the test to open.
  void WriteBinaryProject() {
    const XiResCompositeProperty strings =
        XiResCompositeProperty::Cast(StringTableSchema()->FindChild(XiString("Strings"), nullptr));
    const XiResCompositeProperty string =
        XiResCompositeProperty::Cast(strings->FindChild(XiString("String"), nullptr));
    const XiResBaseProperty id = string->FindChild(XiString("Id"), nullptr);
    const XiResBaseProperty text = string->FindChild(XiString("Text"), nullptr);
    // Has the name and id, 28, of the schema's own Text but the expression kind, so the stored
    // record differs from the schema in kind alone.
    const XiResBaseProperty expressionText(new XiResPropertyImp("Text", 28, XiResKind::Expression));
    const XiResNode root = XiResNodeImp::Create(strings, 0, true);
    // Adds one String entry with its Id before its Text. The assertions leave only the lambda, so
    // a failure is recorded but does not stop the building.
    const auto addString = [&](int16_t number, const XiResNode& textNode) {
      const XiResNode entry = XiResNodeImp::Create(string, 0, false);
      const XiResNode idNode = XiResNodeImp::Create(id, 1, false);
      ASSERT_TRUE(idNode->SetValue(XiValue::InitFromShort(number)));
      ASSERT_TRUE(entry->AddChild(idNode, true));
      ASSERT_TRUE(entry->AddChild(textNode, true));
      ASSERT_TRUE(root->AddChild(entry, true));
    };
    const XiResNode expression = XiResNodeImp::Create(expressionText, 2, false);
    // A string plus a number joins as text, so this evaluates to "seven 7".
    ASSERT_TRUE(expression->SetExpression(XiExprFactory::MakeBinary(
        XiExprOperator::Add, XiExprFactory::MakeLiteral(XiValue::InitFromString("seven ")),
        XiExprFactory::MakeLiteral(XiValue::InitFromLong(7)))));
    addString(7, expression);
    const XiResNode plain = XiResNodeImp::Create(text, 2, false);
    ASSERT_TRUE(plain->SetValue(XiValue::InitFromString("eight")));
    addString(8, plain);

    const XiResProject binary(new XiResProjectImp(XiString(Path("s.krb").c_str()), sink, XiString(),
                                                  XiString(), XiString(), XiString("1.0"), 1));
    ASSERT_TRUE(binary->AddResourceById(XiString("Strings"), XiString(), 0, true, XiString(),
                                        XiString()));
    ASSERT_TRUE(binary->WriteResource(XiString("Strings"), root, XiString("T"), false));
    ASSERT_TRUE(binary->Save()) << Messages(sink);
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
  }

  // The text is copied into the result before the local XiString goes away.
  static std::string Message(int32_t id) {
    XiString text;
    return GetString(text, id).GetText();
  }
};

TEST_F(BinaryStringTableTest, ExpressionTextSurvivesInEverySchemaMode) {
  WriteBinaryProject();
  for (const bool schemaMode : {false, true}) {
    SCOPED_TRACE(schemaMode ? "schema mode" : "no schema mode");
    // Without this, the second pass would get its messages from the table loaded by the first and
    // prove nothing about its own mode.
    ClearStringTables();
    sink->Clear();
    const XiResProject project = Open("s.krb", schemaMode);
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
    // The message lookup gives the value of the expression, while the nodes examined below still
    // hold the expression itself.
    EXPECT_EQ(Message(7), "seven 7");
    EXPECT_EQ(Message(8), "eight");
    // Both Text elements keep the name the text form writes them by.
    const XiResource table = project->GetResource(XiString("Strings"), 0, XiString(), false);
    ASSERT_TRUE(table.IsSet()) << Messages(sink);
    const XiResNode root = table->GetRoot();
    ASSERT_EQ(root->ChildCount(), 2);
    for (int32_t index = 0; index < 2; ++index) {
      const XiResNode textNode = root->ChildAt(index)->FindChildById(28);
      ASSERT_TRUE(textNode.IsSet());
      EXPECT_STREQ(textNode->GetDefinition()->GetName().GetText(), "Text");
      // Entries keep the order in which they were added: index 0 is string 7 with the expression,
      // index 1 is string 8 with the plain text.
      EXPECT_EQ(textNode->GetKind(), index == 0 ? XiResKind::Expression : XiResKind::String);
    }
  }
  // Written in the text form, each Text is named and holds what it held.
  ClearStringTables();
  const XiResProject binary = Open("s.krb");
  const XiResProject text(new XiResProjectImp(XiString(Path("s.krp").c_str()), sink, XiString(),
                                              XiString(), XiString(), XiString("1.0"), 0));
  ASSERT_TRUE(text->AddResource(XiString("Strings"), XiString("s_strings.res"), XiString("Strings"),
                                true, XiString(), XiString()));
  const XiResource table = binary->GetResource(XiString("Strings"), 0, XiString(), false);
  ASSERT_TRUE(table.IsSet()) << Messages(sink);
  ASSERT_TRUE(text->WriteResource(XiString("Strings"), table->GetRoot(), XiString(), false));
  ASSERT_TRUE(text->Save());
  ASSERT_FALSE(sink.HasError()) << Messages(sink);
  // The expression is written as its source, "seven " + 7, and not as its value "seven 7".
  EXPECT_EQ(ReadFile(Path("s_strings.res")).toStdString(),
            AsWritten("String {\n Id( 7 )\n Text( \"seven \" + 7 )\n}\n"
                      "String {\n Id( 8 )\n Text( \"eight\" )\n}\n"));
}

//! A Text that no constant gives (a name it refers to) is read back from the
//! text form as the expression it was written as, and written again to a
//! binary project keeps its name and its kind.
TEST_F(BinaryStringTableTest, ANonConstantTextSurvivesBinaryTextBinary) {
  const XiResCompositeProperty strings =
      XiResCompositeProperty::Cast(StringTableSchema()->FindChild(XiString("Strings"), nullptr));
  const XiResCompositeProperty string =
      XiResCompositeProperty::Cast(strings->FindChild(XiString("String"), nullptr));
  const XiResBaseProperty id = string->FindChild(XiString("Id"), nullptr);
  const XiResBaseProperty expressionText(new XiResPropertyImp("Text", 28, XiResKind::Expression));
  const XiResNode root = XiResNodeImp::Create(strings, 0, true);
  const XiResNode entry = XiResNodeImp::Create(string, 0, false);
  const XiResNode idNode = XiResNodeImp::Create(id, 1, false);
  ASSERT_TRUE(idNode->SetValue(XiValue::InitFromShort(9)));
  ASSERT_TRUE(entry->AddChild(idNode, true));
  const XiResNode textNode = XiResNodeImp::Create(expressionText, 2, false);
  // Greeting is a name with no value here, so the sum cannot be reduced to a constant and has to
  // be carried through as an expression.
  ASSERT_TRUE(textNode->SetExpression(XiExprFactory::MakeBinary(
      XiExprOperator::Add, XiExprFactory::MakeIdentifier(XiString("Greeting")),
      XiExprFactory::MakeLiteral(XiValue::InitFromString(" nine")))));
  ASSERT_TRUE(entry->AddChild(textNode, true));
  ASSERT_TRUE(root->AddChild(entry, true));
  // Saves the tree as a one-resource project, binary when resourceFile is null and text otherwise.
  // The project closes when the lambda returns, so the file can be opened straight away.
  const auto write = [&](const char* file, const char* resourceFile, const XiResNode& tree) {
    const bool binary = resourceFile == nullptr;
    const XiResProject project(new XiResProjectImp(XiString(Path(file).c_str()), sink, XiString(),
                                                   XiString(), XiString(), XiString("1.0"),
                                                   binary ? 1 : 0));
    if (binary) {
      ASSERT_TRUE(project->AddResourceById(XiString("Strings"), XiString(), 0, true, XiString(),
                                           XiString()));
    } else {
      ASSERT_TRUE(project->AddResource(XiString("Strings"), XiString(resourceFile),
                                       XiString("Strings"), true, XiString(), XiString()));
    }
    ASSERT_TRUE(project->WriteResource(XiString("Strings"), tree, XiString("T"), false));
    ASSERT_TRUE(project->Save()) << Messages(sink);
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
  };
  // Returns the table's root node. A fatal assertion cannot be used in a lambda that returns a
  // value, so a failure gives an unset node, which expectExpressionText then rejects.
  const auto textOf = [&](const XiResProject& project) {
    const XiResource table = project->GetResource(XiString("Strings"), 0, XiString(), false);
    EXPECT_TRUE(table.IsSet()) << Messages(sink);
    return table.IsSet() ? table->GetRoot() : XiResNode();
  };
  const auto expectExpressionText = [&](const XiResNode& tableRoot) {
    ASSERT_TRUE(tableRoot.IsSet());
    ASSERT_EQ(tableRoot->ChildCount(), 1);
    const XiResNode text = tableRoot->ChildAt(0)->FindChildById(28);
    ASSERT_TRUE(text.IsSet());
    EXPECT_STREQ(text->GetDefinition()->GetName().GetText(), "Text");
    EXPECT_EQ(text->GetKind(), XiResKind::Expression);
  };

  write("s.krb", nullptr, root);
  ClearStringTables();
  XiResNode fromBinary;
  {
    const XiResProject binary = Open("s.krb", true);
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
    fromBinary = textOf(binary);
    expectExpressionText(fromBinary);
    // Written while the binary project is still open, so the nodes are used during the life of the
    // project they came from.
    write("t.krp", "t_strings.res", fromBinary);
  }
  // The name stands bare and the literal in quotes. This difference is what lets the reader
  // rebuild an identifier and not a string.
  EXPECT_EQ(ReadFile(Path("t_strings.res")).toStdString(),
            AsWritten("String {\n Id( 9 )\n Text( Greeting + \" nine\" )\n}\n"));
  for (const bool schemaMode : {false, true}) {
    SCOPED_TRACE(schemaMode ? "schema mode" : "no schema mode");
    ClearStringTables();
    sink->Clear();
    XiResNode fromText;
    {
      const XiResProject text = Open("t.krp", schemaMode);
      ASSERT_FALSE(sink.HasError()) << Messages(sink);
      fromText = textOf(text);
      expectExpressionText(fromText);
      // Both passes write the same u.krb, so the second replaces the file of the first.
      write("u.krb", nullptr, fromText);
    }
    ClearStringTables();
    const XiResProject back = Open("u.krb", schemaMode);
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
    expectExpressionText(textOf(back));
  }
}

TEST_F(BinaryStringTableTest, AClosedProjectReleasesItsFileAndItsTextsStay) {
  WriteBinaryProject();
  // Cleared once, before the loop and not inside it: the second round must open the project while
  // the catalogue still holds the table of the first.
  ClearStringTables();
  // The second opening would fail if the first project still held its file after being destroyed.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      const XiResProject project = Open("s.krb");
      ASSERT_FALSE(sink.HasError()) << Messages(sink);
      ASSERT_TRUE(project->IsBinary());
    }
    // The catalogue keeps the first project's tables, and their texts.
    EXPECT_EQ(XiStringTableList::Catalogue().Count(), 1);
    // The project is already gone here, so the texts must not depend on its file or its objects.
    EXPECT_EQ(Message(7), "seven 7");
    EXPECT_EQ(Message(8), "eight");
  }
  // A read-only project is released as well.
  {
    // The first flag is false here, which opens the project for reading only.
    const XiResProject project(new XiResProjectImp(XiString(Path("s.krb").c_str()), sink, XiString(),
                                                   XiString(), XiResVariableContext(), false, true,
                                                   false));
    ASSERT_FALSE(sink.HasError()) << Messages(sink);
  }
  // Asks for write access again, which shows that the read-only project left nothing behind that
  // blocks it.
  const XiResProject writable = Open("s.krb");
  EXPECT_FALSE(sink.HasError()) << Messages(sink);
}

} // namespace

}  // namespace xirestextprojecttest
