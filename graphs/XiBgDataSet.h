// The data of a graph: data points, the data set that keeps them grouped by
// category (series), and the categories that a graph kind builds from it.
#pragma once

#include "core/XiArray.h"
#include "core/XiDateTime.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiGeometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

//! One data point: its value (or four candle prices), its category-axis label and its category name.
class XiBgDataPointImp : public XiImp {
  XI_ROOT_IDENTITY(XiBgDataPointImp)
public:
  void SetTextLabel(const XiString& label, double value, const XiString& categoryName);
  void SetDateLabel(const XiHandle<XiDateTimeImp>& label, double value, const XiString& categoryName);
  void SetNumberLabel(int32_t label, double value, const XiString& categoryName);
  //! Stores the candle's date, prices and category; the value is left as it is.
  void SetCandle(const XiHandle<XiDateTimeImp>& date, double open, double high, double low, double close,
                 const XiString& categoryName);
  void GetTextLabel(XiString& label, double& value, XiString& categoryName) const;
  void GetDateLabel(XiHandle<XiDateTimeImp>& label, double& value, XiString& categoryName) const;
  void GetNumberLabel(int32_t& label, double& value, XiString& categoryName) const;
  void GetCandle(XiHandle<XiDateTimeImp>& date, double& open, double& high, double& low, double& close,
                 XiString& categoryName) const;
  //! Marks a point that only fills a gap on the category axis; never cleared.
  void SetNoValue() { noValue_ = 1; }
  uint8_t GetNoValue() const { return noValue_; }
  void SetShowValue(uint8_t show) { showValue_ = show; }
  uint8_t GetShowValue() const { return showValue_; }

  double Value() const { return value_; }
  const XiString& CategoryName() const { return categoryName_; }
  const XiString& LabelText() const { return labelText_; }
  int32_t LabelNumber() const { return labelNumber_; }
  const XiHandle<XiDateTimeImp>& LabelDate() const { return labelDate_; }

private:
  double value_ = 0;
  double open_ = 0;
  double high_ = 0;
  double low_ = 0;
  double close_ = 0;
  XiString labelText_;
  XiHandle<XiDateTimeImp> labelDate_;
  int32_t labelNumber_ = 0;
  XiString categoryName_;
  uint8_t noValue_ = 0;
  uint8_t showValue_ = 1;
};

using XiBgDataPoint = XiHandle<XiBgDataPointImp>;

//! The points of one graph: all points of a category together, categories in the order of their
//! first point, the points of a category in the order they were added.
class XiBgDataSetImp : public XiImp {
  XI_ROOT_IDENTITY(XiBgDataSetImp)
public:
  //! Files the point after the last point of its category (exact name), or at the end for a new one.
  //! Each category collects its points in a bucket of its own; the flat order is made once when read.
  void AddPoint(const XiBgDataPoint& point);
  //! Point i (0-based); the caller keeps i below the count.
  const XiBgDataPoint& GetPoint(int32_t index) const;
  int32_t GetCount() const { return count_; }

private:
  void Flatten() const;

  std::vector<std::vector<XiBgDataPoint>> buckets_;
  std::map<std::string, size_t> bucketOf_;
  int32_t count_ = 0;
  mutable std::vector<XiBgDataPoint> points_;
  mutable bool flat_ = true;
};

using XiBgDataSet = XiHandle<XiBgDataSetImp>;

//! One category (series, legend entry): its name, its colour and its number of points.
class XiBgCategoryImp : public XiImp {
  XI_ROOT_IDENTITY(XiBgCategoryImp)
public:
  void Set(const XiString& name, XiColor color, int32_t pointCount);
  void Get(XiString& name, XiColor& color, int32_t& pointCount) const;
  const XiString& Name() const { return name_; }
  int32_t PointCount() const { return pointCount_; }

private:
  XiString name_;
  XiColor color_ = XiColor(XiColor::kDefault);
  int32_t pointCount_ = 0;
};

using XiBgCategory = XiHandle<XiBgCategoryImp>;
