#pragma once
// A small scenario for the tests of the screening: two index tables with
// three base years, prices per metric ton, troy ounce and pound, two depth
// classes, three mine methods (one with a stated range of X) and two mills.

#include <string>

namespace econ {

inline const std::string kTestScenario = R"(name = "Test"
currency = "USD"
money_year = 2024
discount_rate = 0.1
seed = 7

[cost_index.capital]
2000 = 100
2024 = 200

[cost_index.operating]
2000 = 100
2010 = 125
2024 = 150

[[price]]
commodity = 2
price = 5000
unit = "metric_ton"
recovery = 0.9
payable = 0.95
basis = "test"

[[price]]
commodity = 4
price = 1000
unit = "troy_ounce"
recovery = 0.5
payable = 1
charge = 10
basis = "test"

[[price]]
commodity = 9
price = 1.0
unit = "pound"
recovery = 0.7
payable = 0.9
charge = 0.1
basis = "test"

[[depth]]
from_m = 0
to_m = 100
probability = 0.5

[[depth]]
from_m = 100
to_m = 1000
probability = 0.5

[capacity]
a = 0.01
b = 0.75
min_tpd = 100
max_tpd = 50000
days_per_year = 350

[facility.pit]
capital = { a = 1000, b = 0.5, x = "t_per_day", base_year = 2000, source = "t" }
operating = { a = 10, b = -0.2, x = "t_per_day", base_year = 2010, source = "t" }

[facility.bigpit]
capital = { a = 800, b = 0.6, x = "t_per_day", base_year = 2000, source = "t" }
operating = { a = 8, b = -0.2, x = "t_per_day", base_year = 2010, source = "t" }

[facility.deep]
capital = { a = 5000, b = 0.6, x = "short_t_per_day", base_year = 2000, min_x = 500, max_x = 5000, source = "t" }
operating = { a = 40, b = -0.2, x = "short_t_per_day", base_year = 2010, source = "t" }

[facility.mill1]
capital = { a = 2000, b = 0.6, x = "t_per_day", base_year = 2000, source = "t" }
operating = { a = 20, b = -0.3, x = "t_per_day", base_year = 2024, source = "t" }

[facility.mill2]
capital = { a = 3000, b = 0.6, x = "t_per_day", base_year = 2000, source = "t" }
operating = { a = 25, b = -0.3, x = "t_per_day", base_year = 2024, source = "t" }

[mine]
open_pit_max_depth_m = 300
large_pit_min_tpd = 10000
small_open_pit = "pit"
large_open_pit = "bigpit"
underground = "deep"

[mill]
default = "mill1"
models = [{ model = 17, mill = "mill2" }]
)";

}  // namespace econ
