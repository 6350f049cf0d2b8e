local bench = { count = 0 }
Settings = { increment = 2 }
function main()
  for i = 0, 200000 - 1 do
    bench.count = bench.count + Settings.increment
  end
  return bench.count
end
if not embedded then print(main()) end
