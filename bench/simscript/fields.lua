local bench = { count = 0 }
Settings = { increment = 2 }
for i = 0, 200000 - 1 do
  bench.count = bench.count + Settings.increment
end
print(bench.count)
