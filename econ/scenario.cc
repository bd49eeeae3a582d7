/*
 * Reads a TOML scenario into a Scenario, and answers the lookups made on it: price, mill, mine and
 * cost escalation. ParseScenario parses the text and hands the root table to ScenarioReader, which
 * opens a TableReader on the tables with fixed keys. Both add to one shared list of problems and
 * carry on, so one pass can report many faults, sorted by place at the end. Facilities must be
 * read before the mine and mill sections that name them, and the years are checked last, once the
 * indices and base years are collected. The lookups use at(), which throws on a missing entry, so
 * they count on a scenario that parsed without problems.
 */
#include "econ/scenario.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

namespace econ {
namespace {

// A limit in bytes, not characters: Text compares it with the string's size, so an accented letter
// in UTF-8 counts as two or more.
constexpr std::size_t kShortText = 255;

// The highest commodity code a price may give; codes start at 1.
constexpr int kCommodityCodes = 46;

// Counted from 1, so a default Place is the start of the file. Keys missing from the root table
// are reported there.
struct Place {
  int line = 1, column = 1;
};

// The place is kept apart from the message so that ParseScenario can sort by it before making the
// text.
struct Problem {
  Place place;
  std::string message;
};

Place PlaceOf(const toml::source_position& p) {
  return {static_cast<int>(p.line), static_cast<int>(p.column)};
}
Place PlaceOf(const toml::node& node) { return PlaceOf(node.source().begin); }

std::string Number(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A message stays one line whatever the file holds.
std::string Shown(std::string_view text) {
  std::string out = "\"";
  // The unsigned type keeps bytes from 0x80 up out of the control range, so UTF-8 text passes
  // unchanged. The quote and the backslash are escaped as well, which keeps the quoted result
  // unambiguous.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      // High half of the byte first, then the low half: a tab, 0x09, becomes \x09 and a quote
      // becomes \x22.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Reads one table's keys: each read marks its key as known; Finish lists the
// keys nobody asked for and the required ones that are missing.
class TableReader {
 public:
  // The table is held by reference and the problems by pointer, so both must outlive the reader.
  // The header is the place used for a missing key, which has no node of its own to point at.
  TableReader(const toml::table& table, std::string scope, Place header,
              std::vector<Problem>* problems)
      : table_(table), scope_(std::move(scope)), header_(header), problems_(problems) {}

  // The scope goes in front of the message: "capacity." and "a is missing" give "capacity.a is
  // missing".
  void Add(Place place, std::string message) {
    problems_->push_back({place, scope_ + std::move(message)});
  }

  // The key is marked as known even when it is absent. A null result for an optional key is not a
  // problem; for a required one the problem is already added here.
  const toml::node* Get(std::string_view key, bool required) {
    known_.insert(std::string(key));
    const toml::node* node = table_.get(key);
    if (node == nullptr && required) Add(header_, std::string(key) + " is missing");
    return node;
  }

  // A real: a TOML float or integer within [lo, hi] (open at either end when
  // the flag says so).
  bool Real(std::string_view key, bool required, double lo, double hi, double* out,
            bool lo_open = false, bool hi_open = false) {
    const toml::node* node = Get(key, required);
    if (node == nullptr) return false;
    // A real written as a whole number is taken too, so 0 works as well as 0.0. The output is
    // written on success alone, so an absent or refused key leaves the field as it was.
    std::optional<double> v;
    if (const auto* f = node->as_floating_point()) v = f->get();
    if (const auto* i = node->as_integer()) v = static_cast<double>(i->get());
    // TOML can spell inf and nan. They must go before the range test, where nan would pass because
    // its comparisons are all false.
    if (!v || !std::isfinite(*v)) {
      Add(PlaceOf(*node), std::string(key) + ": a number is needed");
      return false;
    }
    // With bounds 0 and 1 and the upper end open, 0 passes and 1 is refused as "1 is outside [0,
    // 1)".
    if ((lo_open ? *v <= lo : *v < lo) || (hi_open ? *v >= hi : *v > hi)) {
      Add(PlaceOf(*node), std::string(key) + ": " + Number(*v) + " is outside " +
                              (lo_open ? "(" : "[") + Number(lo) + ", " + Number(hi) +
                              (hi_open ? ")" : "]"));
      return false;
    }
    *out = *v;
    return true;
  }

  bool Integer(std::string_view key, bool required, std::int64_t lo, std::int64_t hi,
               std::int64_t* out) {
    const toml::node* node = Get(key, required);
    if (node == nullptr) return false;
    // A float is refused even when its value is whole, such as 5.0.
    const auto* i = node->as_integer();
    if (i == nullptr) {
      Add(PlaceOf(*node), std::string(key) + ": a whole number is needed");
      return false;
    }
    if (i->get() < lo || i->get() > hi) {
      Add(PlaceOf(*node), std::string(key) + ": " + std::to_string(i->get()) + " is outside " +
                              std::to_string(lo) + " to " + std::to_string(hi));
      return false;
    }
    *out = i->get();
    return true;
  }

  bool Text(std::string_view key, bool required, std::string* out, std::size_t max_bytes = 1000) {
    const toml::node* node = Get(key, required);
    if (node == nullptr) return false;
    const auto* s = node->as_string();
    if (s == nullptr) {
      Add(PlaceOf(*node), std::string(key) + ": a text is needed");
      return false;
    }
    const std::string& v = s->get();
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and
    // count as control characters.
    if (v.size() > max_bytes || std::any_of(v.begin(), v.end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        })) {
      Add(PlaceOf(*node), std::string(key) + ": a text of at most " + std::to_string(max_bytes) +
                              " bytes without control characters is needed");
      return false;
    }
    *out = v;
    return true;
  }

  const toml::table* Table(std::string_view key, bool required) {
    const toml::node* node = Get(key, required);
    if (node == nullptr) return nullptr;
    // A node of another kind is reported here and as_table then returns null, so callers need one
    // null test for both an absent and a wrong value.
    if (!node->is_table()) Add(PlaceOf(*node), std::string(key) + ": a table is needed");
    return node->as_table();
  }

  const toml::array* Array(std::string_view key, bool required) {
    const toml::node* node = Get(key, required);
    if (node == nullptr) return nullptr;
    if (!node->is_array()) Add(PlaceOf(*node), std::string(key) + ": a list is needed");
    return node->as_array();
  }

  // Call this after the last read of the table: a key not yet asked for would be reported as
  // unknown.
  void Finish() {
    for (const auto& [key, node] : table_) {
      if (!known_.count(std::string(key.str()))) {
        Add(PlaceOf(key.source().begin), "unknown key " + Shown(key.str()));
      }
    }
  }

  const std::string& scope() const { return scope_; }

 private:
  const toml::table& table_;
  std::string scope_;
  Place header_;
  std::vector<Problem>* problems_;
  std::set<std::string> known_;
};

class ScenarioReader {
 public:
  ScenarioReader(Scenario* s, std::vector<Problem>* problems) : s_(*s), problems_(problems) {}

  void Read(const toml::table& root) {
    TableReader top(root, "", Place{}, problems_);
    // The record keeps the name and the currency as short texts.
    top.Text("name", true, &s_.name, kShortText);
    top.Text("currency", true, &s_.currency, kShortText);
    std::int64_t year = 0;
    // Read into 64 bits first; the range makes the narrowing to int lossless. The same pattern is
    // used for the other whole numbers.
    if (top.Integer("money_year", true, 1800, 2200, &year)) s_.money_year = static_cast<int>(year);
    top.Real("discount_rate", true, 0, 1, &s_.discount_rate);
    // The wide bounds leave the value practically free.
    top.Real("hurdle", false, -1e300, 1e300, &s_.hurdle);
    std::int64_t seed = 0;
    // The lower bound of 0 is what keeps the cast to unsigned from changing the value.
    if (top.Integer("seed", true, 0, INT64_MAX, &seed)) s_.seed = static_cast<std::uint64_t>(seed);
    std::int64_t years = 0;
    if (top.Integer("development_years", false, 0, 100, &years)) {
      s_.development_years = static_cast<int>(years);
    }
    top.Real("royalty", false, 0, 1, &s_.royalty, false, true);
    top.Real("tax_rate", false, 0, 1, &s_.tax_rate, false, true);
    if (const toml::array* factors = top.Array("price_factors", false)) ReadFactors(*factors);
    if (const toml::table* t = top.Table("cost_index", true)) ReadIndices(*t);
    if (const toml::array* a = top.Array("price", false)) ReadPrices(*a);
    if (const toml::array* a = top.Array("depth", true)) ReadDepths(*a, root);
    if (const toml::table* t = top.Table("capacity", true)) ReadCapacity(*t);
    if (const toml::table* t = top.Table("facility", true)) ReadFacilities(*t);
    // ReadMine and ReadMill look their names up in s_.facilities, so with the facilities read
    // later each name would be reported as unknown.
    if (const toml::table* t = top.Table("mine", true)) ReadMine(*t);
    if (const toml::table* t = top.Table("mill", true)) ReadMill(*t);
    if (const toml::array* a = top.Array("extra", false)) ReadExtras(*a);
    top.Finish();
    CheckYears();
  }

 private:
  void Add(Place place, std::string message) { problems_->push_back({place, std::move(message)}); }

  void ReadFactors(const toml::array& a) {
    // The list in the file replaces the factors already in the scenario instead of adding to them.
    s_.price_factors.clear();
    if (a.empty()) Add(PlaceOf(a), "price_factors: at least one factor is needed");
    for (const toml::node& n : a) {
      std::optional<double> v;
      if (const auto* f = n.as_floating_point()) v = f->get();
      if (const auto* i = n.as_integer()) v = static_cast<double>(i->get());
      if (!v || !std::isfinite(*v) || *v < 0) {
        Add(PlaceOf(n), "price_factors: a number of 0 or more is needed");
        continue;
      }
      s_.price_factors.push_back(*v);
    }
  }

  // The keys here are years, not fixed names, so the table is walked directly without a
  // TableReader.
  void ReadIndex(const toml::table& t, const std::string& scope, std::map<int, double>* out) {
    for (const auto& [key, node] : t) {
      int year = 0;
      const std::string k(key.str());
      auto r = std::from_chars(k.data(), k.data() + k.size(), year);
      std::optional<double> v;
      if (const auto* f = node.as_floating_point()) v = f->get();
      if (const auto* i = node.as_integer()) v = static_cast<double>(i->get());
      // The whole key must be digits of a year: for "1980x" from_chars stops at the x, r.ptr is
      // not the end, and the key is refused. Values must be above 0 because Escalation divides by
      // them.
      if (r.ec != std::errc() || r.ptr != k.data() + k.size() || year < 1800 || year > 2200) {
        Add(PlaceOf(key.source().begin), scope + ": the key " + Shown(k) + " is not a year");
      } else if (!v || !std::isfinite(*v) || *v <= 0) {
        Add(PlaceOf(node), scope + "." + k + ": an index value above 0 is needed");
      } else {
        (*out)[year] = *v;
      }
    }
  }

  void ReadIndices(const toml::table& t) {
    TableReader r(t, "cost_index.", PlaceOf(t), problems_);
    if (const toml::table* c = r.Table("capital", true)) {
      ReadIndex(*c, "cost_index.capital", &s_.capital_index);
      // Kept so that CheckYears can point at this table when the money year is not in it.
      capital_index_place_ = PlaceOf(*c);
    }
    if (const toml::table* o = r.Table("operating", true)) {
      ReadIndex(*o, "cost_index.operating", &s_.operating_index);
      operating_index_place_ = PlaceOf(*o);
    }
    r.Finish();
  }

  void ReadPrices(const toml::array& a) {
    std::set<std::pair<int, int>> seen;  // (commodity, model or 0)
    for (const toml::node& n : a) {
      const toml::table* t = n.as_table();
      if (t == nullptr) {
        Add(PlaceOf(n), "price: a table is needed");
        continue;
      }
      TableReader r(*t, "price: ", PlaceOf(*t), problems_);
      Price p;
      std::int64_t code = 0;
      const bool has_code = r.Integer("commodity", true, 1, kCommodityCodes, &code);
      p.commodity = static_cast<int>(code);
      if (const toml::array* models = r.Array("models", false)) {
        for (const toml::node& m : *models) {
          const auto* i = m.as_integer();
          if (i == nullptr || i->get() < 1 || i->get() > 99) {
            r.Add(PlaceOf(m), "models: model numbers 1 to 99 are needed");
            continue;
          }
          p.models.push_back(static_cast<int>(i->get()));
        }
        if (models->empty()) r.Add(PlaceOf(*models), "models: at least one model is needed");
      }
      // One entry per commodity and model, and one for the other models.
      if (has_code) {
        std::vector<int> keys = p.models;
        // A price without a models list is entered under 0, which cannot clash with the model
        // numbers 1 to 99.
        if (keys.empty()) keys.push_back(0);
        for (int model : keys) {
          // After commodity 5 with models 1 and 2, an entry for commodity 5 with models 2 and 3 is
          // refused at model 2. The break keeps it to one problem per entry.
          if (!seen.insert({p.commodity, model}).second) {
            r.Add(PlaceOf(*t->get("commodity")),
                  "commodity " + std::to_string(code) + " has a price already" +
                      (model ? " for model " + std::to_string(model) : std::string()));
            break;
          }
        }
      }
      r.Real("price", true, 0, 1e300, &p.price, true);
      std::string unit;
      if (r.Text("unit", true, &unit)) {
        if (unit == "metric_ton") {
          p.unit = PriceUnit::kMetricTon;
        } else if (unit == "pound") {
          p.unit = PriceUnit::kPound;
        } else if (unit == "troy_ounce") {
          p.unit = PriceUnit::kTroyOunce;
        } else {
          r.Add(PlaceOf(*t->get("unit")),
                "unit: " + Shown(unit) + " is not metric_ton, pound or troy_ounce");
        }
      }
      r.Real("recovery", true, 0, 1, &p.recovery);
      r.Real("payable", true, 0, 1, &p.payable);
      r.Real("charge", false, 0, 1e300, &p.charge);
      r.Text("basis", true, &p.basis);
      r.Finish();
      s_.prices.push_back(p);
    }
    // Entries of one commodity may end up in any order among themselves. PriceOf does not depend
    // on it, since repeated pairs were reported above.
    std::sort(s_.prices.begin(), s_.prices.end(),
              [](const Price& x, const Price& y) { return x.commodity < y.commodity; });
  }

  void ReadDepths(const toml::array& a, const toml::table& root) {
    double sum = 0;
    double last_to = 0;
    for (const toml::node& n : a) {
      const toml::table* t = n.as_table();
      if (t == nullptr) {
        Add(PlaceOf(n), "depth: a table is needed");
        continue;
      }
      TableReader r(*t, "depth: ", PlaceOf(*t), problems_);
      DepthClass d;
      // Every key is read, so that each of its problems is told.
      const bool from = r.Real("from_m", true, 0, 1e5, &d.from_m);
      const bool to = r.Real("to_m", true, 0, 1e5, &d.to_m);
      const bool probability = r.Real("probability", true, 0, 1, &d.probability);
      // Combined after the three reads; joining the calls with && would skip the later keys once
      // one failed, and Finish would then call them unknown.
      const bool ok = from && to && probability;
      r.Finish();
      if (!ok) continue;
      if (d.to_m <= d.from_m) r.Add(PlaceOf(*t), "to_m must be greater than from_m");
      // Classes must be listed from shallow to deep. After 0 to 100, a class from 100 passes, as
      // does one from 120 that leaves a gap, but one from 90 is refused.
      if (!s_.depths.empty() && d.from_m < last_to) {
        r.Add(PlaceOf(*t), "the classes must follow each other without overlapping");
      }
      last_to = d.to_m;
      sum += d.probability;
      s_.depths.push_back(d);
    }
    if (a.empty()) Add(PlaceOf(*root.get("depth")), "depth: at least one class is needed");
    // The tolerance allows for binary rounding: 0.7 + 0.2 + 0.1 comes to slightly less than 1.
    if (!a.empty() && std::abs(sum - 1.0) > 1e-9) {
      Add(PlaceOf(a), "depth: the probabilities sum to " + Number(sum) + ", not 1");
    }
  }

  void ReadCapacity(const toml::table& t) {
    TableReader r(t, "capacity.", PlaceOf(t), problems_);
    r.Real("a", true, 0, 1e300, &s_.capacity_a, true);
    r.Real("b", true, 0, 2, &s_.capacity_b);
    const bool lo = r.Real("min_tpd", true, 0, 1e12, &s_.min_tpd, true);
    const bool hi = r.Real("max_tpd", true, 0, 1e12, &s_.max_tpd, true);
    // Compared when both were read, since otherwise one side would be a value that is not from the
    // file.
    if (lo && hi && s_.max_tpd < s_.min_tpd) r.Add(PlaceOf(t), "max_tpd is below min_tpd");
    r.Real("days_per_year", true, 0, 366, &s_.days_per_year, true);
    r.Finish();
  }

  // The flag capital says which index escalates this equation, and so where CheckYears looks for
  // its base year.
  bool ReadEquation(const toml::table& t, const std::string& scope, bool capital, CostEquation* e) {
    TableReader r(t, scope, PlaceOf(t), problems_);
    bool ok = r.Real("a", true, 0, 1e300, &e->a);
    // The &= still makes the call when the line before failed, so problems with both keys are
    // told.
    ok &= r.Real("b", true, -10, 10, &e->b);
    std::string unit;
    if (r.Text("x", true, &unit)) {
      if (unit == "short_t_per_day") {
        e->unit = CapacityUnit::kShortTonsPerDay;
      } else if (unit == "t_per_day") {
        e->unit = CapacityUnit::kMetricTonsPerDay;
      } else {
        r.Add(PlaceOf(*t.get("x")), "x: " + Shown(unit) + " is not short_t_per_day or t_per_day");
        ok = false;
      }
    }
    std::int64_t year = 0;
    if (r.Integer("base_year", true, 1800, 2200, &year)) {
      e->base_year = static_cast<int>(year);
      // The year is noted with its place and tested later by CheckYears. The key is known to exist
      // here because Integer succeeded.
      years_.push_back({PlaceOf(*t.get("base_year")), scope, e->base_year, capital});
    }
    double v = 0;
    // An absent limit leaves the equation's own default in place.
    if (r.Real("min_x", false, 0, 1e12, &v)) e->min_x = v;
    if (r.Real("max_x", false, 0, 1e12, &v)) e->max_x = v;
    r.Text("source", true, &e->source);
    r.Finish();
    return ok;
  }

  void ReadFacilities(const toml::table& t) {
    for (const auto& [key, node] : t) {
      const std::string name(key.str());
      const std::string scope = "facility." + name + ".";
      const toml::table* f = node.as_table();
      if (f == nullptr) {
        // Drops the final dot of the scope, so the message begins "facility.NAME: " and not
        // "facility.NAME.: ".
        Add(PlaceOf(node), scope.substr(0, scope.size() - 1) + ": a table is needed");
        continue;
      }
      TableReader r(*f, scope, PlaceOf(*f), problems_);
      Facility facility;
      facility.name = name;
      if (const toml::table* c = r.Table("capital", true)) {
        ReadEquation(*c, scope + "capital.", true, &facility.capital);
      }
      if (const toml::table* o = r.Table("operating", true)) {
        ReadEquation(*o, scope + "operating.", false, &facility.operating);
      }
      r.Finish();
      // Entered even when its equations have problems, so that mine and mill entries naming it do
      // not add a misleading "no facility".
      s_.facilities[name] = facility;
    }
  }

  // The lookups MillOf and MineOf rely on this check: they fetch the facility by name with at().
  void FacilityName(TableReader& r, const toml::table& t, std::string_view key, std::string* out) {
    if (r.Text(key, true, out) && !s_.facilities.count(*out)) {
      r.Add(PlaceOf(*t.get(key)), std::string(key) + ": no facility " + Shown(*out));
    }
  }

  void ReadMine(const toml::table& t) {
    TableReader r(t, "mine.", PlaceOf(t), problems_);
    r.Real("open_pit_max_depth_m", true, 0, 1e5, &s_.open_pit_max_depth_m);
    r.Real("large_pit_min_tpd", true, 0, 1e12, &s_.large_pit_min_tpd);
    FacilityName(r, t, "small_open_pit", &s_.small_open_pit);
    FacilityName(r, t, "large_open_pit", &s_.large_open_pit);
    FacilityName(r, t, "underground", &s_.underground);
    r.Finish();
  }

  void ReadMill(const toml::table& t) {
    TableReader r(t, "mill.", PlaceOf(t), problems_);
    FacilityName(r, t, "default", &s_.default_mill);
    if (const toml::array* a = r.Array("models", false)) {
      for (const toml::node& n : *a) {
        const toml::table* m = n.as_table();
        if (m == nullptr) {
          Add(PlaceOf(n), "mill.models: a table { model = N, mill = \"NAME\" } is needed");
          continue;
        }
        TableReader mr(*m, "mill.models: ", PlaceOf(*m), problems_);
        std::int64_t model = 0;
        std::string mill;
        const bool has_model = mr.Integer("model", true, 1, 99, &model);
        FacilityName(mr, *m, "mill", &mill);
        mr.Finish();
        // emplace keeps the first mill given for a model; a second entry for the same model
        // changes nothing and is reported.
        if (has_model && !s_.mill_of_model.emplace(static_cast<int>(model), mill).second) {
          mr.Add(PlaceOf(*m), "model " + std::to_string(model) + " has a mill already");
        }
      }
    }
    r.Finish();
  }

  void ReadExtras(const toml::array& a) {
    for (const toml::node& n : a) {
      const toml::table* t = n.as_table();
      if (t == nullptr) {
        Add(PlaceOf(n), "extra: a table is needed");
        continue;
      }
      TableReader r(*t, "extra: ", PlaceOf(*t), problems_);
      Extra e;
      r.Text("name", true, &e.name);
      r.Real("cost_per_km", true, 0, 1e300, &e.cost_per_km);
      r.Real("km", true, 0, 1e6, &e.km);
      std::int64_t year = 0;
      if (r.Integer("base_year", true, 1800, 2200, &year)) {
        e.base_year = static_cast<int>(year);
        // Extras are always checked against the capital index, hence the true.
        years_.push_back({PlaceOf(*t->get("base_year")), "extra: ", e.base_year, true});
      }
      r.Finish();
      s_.extras.push_back(e);
    }
  }

  // Every base year must be in the index that escalates it, and the money
  // year in both.
  void CheckYears() {
    // The accepted range starts at 1800, so 0 means that the money year was not read. That has its
    // own problem already.
    if (s_.money_year == 0) return;
    for (const YearUse& y : years_) {
      const auto& index = y.capital ? s_.capital_index : s_.operating_index;
      // With an empty index every base year would fail, so these messages are held back; the money
      // year tests below still report the index.
      if (!index.empty() && !index.count(y.year)) {
        Add(y.place, y.scope + "base_year " + std::to_string(y.year) + " is not in cost_index." +
                         (y.capital ? "capital" : "operating"));
      }
    }
    if (!s_.capital_index.count(s_.money_year)) {
      // The place is the start of the file when the table itself was missing.
      Add(capital_index_place_, "cost_index.capital: money_year " + std::to_string(s_.money_year) +
                                    " is not in the table");
    }
    if (!s_.operating_index.count(s_.money_year)) {
      Add(operating_index_place_, "cost_index.operating: money_year " +
                                      std::to_string(s_.money_year) + " is not in the table");
    }
  }

  // A base year waiting for CheckYears, with the place and scope its message will need.
  struct YearUse {
    Place place;
    std::string scope;
    int year;
    bool capital;  // escalated by the capital index, else the operating one
  };
  Scenario& s_;
  std::vector<Problem>* problems_;
  std::vector<YearUse> years_;
  Place capital_index_place_, operating_index_place_;
};

}  // namespace

// Metric tons in one unit of the price. Dividing a price per unit by it gives the price per metric
// ton: 1 per pound is about 2204.62 per ton.
double TonsPerUnit(PriceUnit unit) {
  switch (unit) {
    case PriceUnit::kMetricTon:
      return 1.0;
    case PriceUnit::kPound:
      return 0.45359237e-3;
    case PriceUnit::kTroyOunce:
      return 31.1034768e-6;
  }
  return 1.0;
}

// A price that lists the model wins over one without a list, whichever comes first, so the general
// one is remembered while the search goes on. If commodity 5 has a general price and one for model
// 12, model 12 gets its own and model 3 the general one. Null means that neither exists. The
// pointer is into prices and ends with any change that moves its elements.
const Price* Scenario::PriceOf(int commodity, int model) const {
  const Price* other = nullptr;
  for (const Price& p : prices) {
    if (p.commodity != commodity) continue;
    if (p.models.empty()) other = &p;
    if (std::find(p.models.begin(), p.models.end(), model) != p.models.end()) return &p;
  }
  return other;
}

// A model without an entry of its own gets the default mill.
const Facility& Scenario::MillOf(int model) const {
  auto it = mill_of_model.find(model);
  return facilities.at(it != mill_of_model.end() ? it->second : default_mill);
}

// Depth decides first, then tonnage. A depth equal to the limit is still open pit, and a tonnage
// equal to large_pit_min_tpd already takes the large pit.
const Facility& Scenario::MineOf(double depth_m, double tpd) const {
  if (depth_m > open_pit_max_depth_m) return facilities.at(underground);
  return facilities.at(tpd < large_pit_min_tpd ? small_open_pit : large_open_pit);
}

// The factor that takes a cost of the given year to the money year: index values of 200 for the
// year and 300 for the money year give 1.5. A year not in the index throws.
double Scenario::Escalation(const std::map<int, double>& index, int year) const {
  return index.at(money_year) / index.at(year);
}

bool ParseScenario(const std::string& file, std::string_view contents, Scenario* scenario,
                   std::vector<std::string>* problems) {
  *scenario = Scenario{};
  // The scenario was reset just before, so nothing from an earlier parse remains. After a failure
  // it may be partly filled and should not be used.
  scenario->file = file;
  problems->clear();
  std::vector<Problem> found;
  try {
    // A syntax error throws before ScenarioReader starts, so it is then the one problem reported.
    const toml::table root = toml::parse(contents, file);
    ScenarioReader(scenario, &found).Read(root);
  } catch (const toml::parse_error& e) {
    std::string what(e.description());
    // The parser's text may span lines, and a problem must stay on one.
    std::replace_if(
        what.begin(), what.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    found.push_back({PlaceOf(e.source().begin), what});
  }
  // The stable sort keeps problems at the same place in the order found, such as several keys
  // missing from one table, which share its header's place.
  std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) {
    return std::pair(a.place.line, a.place.column) < std::pair(b.place.line, b.place.column);
  });
  for (const Problem& p : found) {
    problems->push_back(file + ":" + std::to_string(p.place.line) + ":" +
                        std::to_string(p.place.column) + ": " + p.message);
  }
  return found.empty();
}

}  // namespace econ
