function main()
  local found = 0
  local total = 0
  for round = 0, 2000 - 1 do
    local target = "name" .. (round % 50)
    for i = 0, 100 - 1 do
      local name = "name" .. i
      if name == target then
        found = found + 1
      end
      total = total + #name
    end
  end
  return found .. ":" .. total
end
if not embedded then print(main()) end
