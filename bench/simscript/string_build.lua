function main()
  local total = 0
  for round = 0, 2000 - 1 do
    local s = ""
    for i = 0, 200 - 1 do
      s = s .. i .. ","
    end
    total = total + #s
  end
  return total
end
if not embedded then print(main()) end
