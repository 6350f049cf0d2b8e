function main()
  local x = 0.0
  local y = 0.0
  for i = 1, 2000000 - 1 do
    x = x * 0.9 + (i % 7) * 0.25
    y = y * 0.5 + x / 8.0
  end
  return math.floor(x * 1000) + math.floor(y * 1000)
end
if not embedded then print(main()) end
