/*
 * Stores the labels, values and prices of data points and keeps the points of a data set grouped
 * by category. Adding a point only files it in its category's bucket; the first read after that
 * joins the buckets into one list, which later reads use until another point is added.
 */
#include "graphs/XiBgDataSet.h"

XI_DEFINE_IDENTITY(XiBgDataPointImp)
XI_DEFINE_IDENTITY(XiBgDataSetImp)
XI_DEFINE_IDENTITY(XiBgCategoryImp)

void XiBgDataPointImp::SetTextLabel(const XiString& label, double value, const XiString& categoryName) {
  // Each setter fills only its own kind of label and leaves the others, so a point should be read
  // with the getter that matches its setter.
  labelText_ = label;
  value_ = value;
  categoryName_ = categoryName;
}

void XiBgDataPointImp::SetDateLabel(const XiHandle<XiDateTimeImp>& label, double value,
                                    const XiString& categoryName) {
  labelDate_ = label;
  value_ = value;
  categoryName_ = categoryName;
}

void XiBgDataPointImp::SetNumberLabel(int32_t label, double value, const XiString& categoryName) {
  labelNumber_ = label;
  value_ = value;
  categoryName_ = categoryName;
}

void XiBgDataPointImp::SetCandle(const XiHandle<XiDateTimeImp>& date, double open, double high, double low,
                                 double close, const XiString& categoryName) {
  // Shares labelDate_ with SetDateLabel, so LabelDate also gives a candle's date.
  labelDate_ = date;
  open_ = open;
  high_ = high;
  low_ = low;
  close_ = close;
  categoryName_ = categoryName;
}

void XiBgDataPointImp::GetTextLabel(XiString& label, double& value, XiString& categoryName) const {
  label = labelText_;
  value = value_;
  categoryName = categoryName_;
}

void XiBgDataPointImp::GetDateLabel(XiHandle<XiDateTimeImp>& label, double& value, XiString& categoryName) const {
  label = labelDate_;
  value = value_;
  categoryName = categoryName_;
}

void XiBgDataPointImp::GetNumberLabel(int32_t& label, double& value, XiString& categoryName) const {
  label = labelNumber_;
  value = value_;
  categoryName = categoryName_;
}

void XiBgDataPointImp::GetCandle(XiHandle<XiDateTimeImp>& date, double& open, double& high, double& low,
                                 double& close, XiString& categoryName) const {
  date = labelDate_;
  open = open_;
  high = high_;
  low = low_;
  close = close_;
  categoryName = categoryName_;
}

void XiBgDataSetImp::AddPoint(const XiBgDataPoint& point) {
  // Empty handles are not counted, so every index below the count has a point.
  if (!point)
    return;
  const XiString& name = point->CategoryName();
  const std::string key(name.GetText(), size_t(name.GetLength()));
  // The size before growing is the index of the bucket added next. Names A, B, A give buckets 0,
  // 1, 0, read back as A, A, B.
  auto [at, added] = bucketOf_.try_emplace(key, buckets_.size());
  if (added)
    buckets_.emplace_back();
  buckets_[at->second].push_back(point);
  ++count_;
  flat_ = false;
}

// The reference points into points_ and holds until the list is rebuilt.
const XiBgDataPoint& XiBgDataSetImp::GetPoint(int32_t index) const {
  if (!flat_)
    Flatten();
  return points_[size_t(index)];
}

void XiBgDataSetImp::Flatten() const {
  // Without this, a rebuild would list the earlier points twice.
  points_.clear();
  points_.reserve(size_t(count_));
  for (const auto& bucket : buckets_)
    points_.insert(points_.end(), bucket.begin(), bucket.end());
  flat_ = true;
}

void XiBgCategoryImp::Set(const XiString& name, XiColor color, int32_t pointCount) {
  name_ = name;
  color_ = color;
  pointCount_ = pointCount;
}

void XiBgCategoryImp::Get(XiString& name, XiColor& color, int32_t& pointCount) const {
  name = name_;
  color = color_;
  pointCount = pointCount_;
}
