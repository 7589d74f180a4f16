// Error references: where a resource element was read, so that a message about
// it can name its place. Streams make them (the text form names file, line and
// resource; the binary form names its file); the plain reference has no place
// and leaves a message unchanged.
#pragma once

#include "core/BlockPool.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>

class XiResErrorReferenceImp : public XiImp {
  XI_ROOT_IDENTITY(XiResErrorReferenceImp)
public:
  XiResErrorReferenceImp() = default;
  ~XiResErrorReferenceImp() override = default;

  //! The message with the place prefixed; here the message unchanged.
  virtual XiString Describe(const XiString& message) const;
};

using XiResErrorReference = XiHandle<XiResErrorReferenceImp>;

//! A line of a text file, optionally inside a named resource.
class XiResFileReferenceImp : public XiResErrorReferenceImp,
                              public XiPooled<XiResFileReferenceImp, 200> {
  XI_ROOT_IDENTITY(XiResFileReferenceImp)
public:
  XiResFileReferenceImp(const XiString& fileName, int32_t line, const XiString& resourceName);
  ~XiResFileReferenceImp() override = default;

  //! Message 610 "Error in line %ld of file %s: %s", or with a resource name
  //! message 768 "Error in resource %s, line %ld of file %s: %s".
  XiString Describe(const XiString& message) const override;

  const XiString& GetFileName() const { return fileName_; }
  int32_t GetLine() const { return line_; }
  const XiString& GetResourceName() const { return resourceName_; }

private:
  XiString fileName_;
  int32_t line_;
  XiString resourceName_; //!< may be empty
};

//! A binary project file.
class XiResBinaryReferenceImp : public XiResErrorReferenceImp,
                                public XiPooled<XiResBinaryReferenceImp, 200> {
  XI_ROOT_IDENTITY(XiResBinaryReferenceImp)
public:
  explicit XiResBinaryReferenceImp(const XiString& fileName);
  ~XiResBinaryReferenceImp() override = default;

  //! Message 734 "Error in binary file %s: %s".
  XiString Describe(const XiString& message) const override;

  const XiString& GetFileName() const { return fileName_; }

private:
  XiString fileName_;
};
