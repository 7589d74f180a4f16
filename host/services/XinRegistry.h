// The client's own registry: keys that hold typed values (texts and 32-bit
// integers) under four roots, one file per root in the registry folder
// ("<configuration folder>/registry/<root name>.registry"). Key and value
// names are matched without regard to letter case and keep the case they
// were made with. Changes are written atomically and durably (a new file synced
// to the disk and renamed over the old one), readable by its owner only: the
// first change of a batch at once, the changes that follow it before the event
// loop turns together when it turns, at XinRegistryFlush, when the folder
// changes and at the program's end; while changes keep coming, a root's file is
// written ten times a second at most, the changes in between waiting for that
// time. A read sees the changes that wait, and another writer's changes to the
// file at once; a batch takes another writer's changes made while it waited
// before it is written. A kill or a crash may lose the last batch, never the
// file. A batch that could not be written is reported (WriteFailed) by the next
// operation, which is then not done. A file that cannot be read as a registry
// is an error of its own: nothing is read from it and nothing is ever written
// over it, so a damaged file loses nothing more.
//
// The file is UTF-8 text, one record a line, each line ended by a line feed;
// fields are separated by one blank and names and texts are percent-encoded
// (only A-Z a-z 0-9 - . _ ~ stand for themselves), so no field holds a blank:
//
//   krcorvel-registry 1          the first line, always
//   text <name> <text>           a text value of the key of the last "key" line
//   int <name> <0..4294967295>   an integer value, in decimal
//   key <name>/<name>/...        a key, by its path from the root (each name
//                                non-empty, "/" inside a name encoded)
//
// Values before the first "key" line belong to the root itself; the empty
// name is a key's default value. A key's path names only keys of earlier
// lines or itself as the last segment made anew: its parent must stand on an
// earlier line. Two keys of one path, or two values of one name in one key,
// make the file damaged. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

//! The four roots, by the names scripts give them.
enum class XinRegistryRoot : int32_t { ClassesRoot = 0, CurrentUser = 1, LocalMachine = 2, Users = 3 };

//! The kinds a value is stored as (the platform's numbers for a text and a 32-bit integer).
enum class XinRegistryKind : int32_t { Text = 1, Integer = 4 };

//! What a registry operation answers.
enum class XinRegistryStatus : int32_t {
  Ok = 0,
  NotFound = 2,    //!< no such key or value
  Refused = 5,     //!< the root itself, or a key that still has keys below it, cannot be deleted
  Damaged = 13,    //!< the root's file cannot be read as a registry (XinRegistryLastError says why)
  WriteFailed = 29 //!< the root's file could not be written; the registry is as it was
};

//! A key: its root and the names of the keys on the way to it (none for the root itself).
struct XinRegistryKey {
  XinRegistryRoot root = XinRegistryRoot::CurrentUser;
  QStringList path;
};

struct XinRegistryValue {
  XinRegistryKind kind = XinRegistryKind::Text;
  QString text;        //!< a text value
  uint32_t number = 0; //!< an integer value
};

//! The root of the name, matched exactly ("HKEY_CURRENT_USER", ...); false for any other name.
bool XinRegistryRootFind(const QString& name, XinRegistryRoot* root);
const char* XinRegistryRootName(XinRegistryRoot root);

//! Writes the changes still waiting for their batch's write now.
[[nodiscard]] XinRegistryStatus XinRegistryFlush();
//! Writes the changes still waiting now, before another program that may read the files starts; a
//! failure is reported by the next operation, as a failure of the batch's own write is.
void XinRegistryFlushForAnotherProgram();

//! The folder of the roots' files (the changes waiting are written first); empty puts the default back (the configuration folder's "registry").
void XinRegistryFolderSet(const QString& folder);
QString XinRegistryFolderGet();
//! The file of a root's values.
QString XinRegistryFileGet(XinRegistryRoot root);
//! Why the last operation that answered Damaged or WriteFailed failed; empty after one that did not.
QString XinRegistryLastError();

//! The key below the parent: the sub-key's names are separated by backslashes (empty names are
//! skipped, so the empty sub-key is the parent itself).
[[nodiscard]] XinRegistryStatus XinRegistryKeyOpen(const XinRegistryKey& parent, const QString& subkey,
                                                   XinRegistryKey* key);
//! As XinRegistryKeyOpen, making the keys that are missing.
[[nodiscard]] XinRegistryStatus XinRegistryKeyCreate(const XinRegistryKey& parent, const QString& subkey,
                                                     XinRegistryKey* key);
[[nodiscard]] XinRegistryStatus XinRegistryValueRead(const XinRegistryKey& key, const QString& name,
                                                     XinRegistryValue* value);
//! Replaces the value of that name, whatever its kind was; the key must exist.
[[nodiscard]] XinRegistryStatus XinRegistryValueWrite(const XinRegistryKey& key, const QString& name,
                                                      const XinRegistryValue& value);
//! The key below the parent, which must have no keys below it itself (its values go with it);
//! the empty sub-key deletes the parent.
[[nodiscard]] XinRegistryStatus XinRegistryKeyDelete(const XinRegistryKey& parent, const QString& subkey);
[[nodiscard]] XinRegistryStatus XinRegistryValueDelete(const XinRegistryKey& key, const QString& name);

//! A registry of one root read from a file's bytes, for checks of the reader.
class XinRegistryFile {
public:
  XinRegistryFile();
  ~XinRegistryFile();
  XinRegistryFile(XinRegistryFile&&) noexcept;
  XinRegistryFile& operator=(XinRegistryFile&&) noexcept;

  //! False, with the reason in error, when the bytes are not a registry (the registry is then empty).
  [[nodiscard]] bool Read(const QByteArray& bytes, QString* error);
  //! The bytes of the file that holds this registry.
  QByteArray Write() const;
  //! The number of keys and values held, the root not counted.
  int64_t Count() const;

  struct Node;
  Node& Root() { return *root_; }

private:
  std::unique_ptr<Node> root_;
};
