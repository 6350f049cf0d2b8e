function main()
  local n = 0
  for i = 0, 3000000 - 1 do
    n = (n + i * 3) % 1000003
  end
  return n
end
if not embedded then print(main()) end
